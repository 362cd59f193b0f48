#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;

// Plays one clip on its node. Whether it is playing follows frame time: a clip that does not
// loop stops playing once its length has passed since Play, whether or not a sound device
// mixes it. That keeps "has the sound ended" checks the same with and without a device.
class AudioSource : public ComponentT<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // 0 silent to 1 full. Values outside are clamped, and a value that is not a finite number
  // (a fade of length 0 computes 0/0) is taken as 0 rather than passed to the mixer.
  float volume() const { return volume_; }
  void SetVolume(float volume);

  // Starts the clip from its beginning (restarts it when it already plays). Without a clip
  // nothing plays.
  void Play();
  void Stop();
  bool isPlaying() const;

  const char* TypeName() const override { return "AudioSource"; }

 protected:
  void OnDisable() override;

 private:
  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool playing_ = false;
  double startTime_ = 0;
  uint64_t ticket_ = 0;
};

}  // namespace engine
