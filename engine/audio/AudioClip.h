#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/resources/Asset.h"

namespace engine {

// A decoded sound (WAV or Ogg Vorbis). Its length comes from the decoded samples, so a
// clip knows how long it plays even where no sound device exists.
class AudioClip : public Asset {
 public:
  ~AudioClip() override;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Decodes a whole file held in memory; nothing (and a warning) when the data is not a
  // sound this build can read.
  static std::shared_ptr<AudioClip> FromBytes(std::string name, std::span<const unsigned char> bytes);
  // Registers the ".wav" and ".ogg" loaders with Resources (packaged files and bundle
  // entries alike). Loaders are process-wide; calling this again does nothing.
  static void RegisterLoader();

  double length() const { return length_; }  // seconds
  // The mixer's decoded chunk; null when no mixer could be opened (the clip is then silent).
  void* chunk() const { return chunk_; }

 private:
  AudioClip(std::string name, double length, void* chunk);
  double length_ = 0;
  void* chunk_ = nullptr;
};

}  // namespace engine
