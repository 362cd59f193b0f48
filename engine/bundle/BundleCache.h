#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The persistent download cache of asset bundles: one file per (URL, version) in one folder.
// File names come only from a hash of the URL and the version, never from the URL itself or
// from anything inside a bundle, so no download can choose where it lands. Stores are atomic:
// a reader sees the old file, the new one, or none, never half a file.
class BundleCache {
 public:
  explicit BundleCache(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }

  // FNV-1a (64 bit) over the URL's bytes, a 0 byte, and the version in decimal.
  static uint64_t Key(std::string_view url, int32_t version);
  // dir / "<16 hex digits>.bundle".
  std::filesystem::path PathFor(std::string_view url, int32_t version) const;

  bool Has(std::string_view url, int32_t version) const;
  // The stored bytes, or nothing when the bundle is not cached (or cannot be read).
  std::optional<std::string> Load(std::string_view url, int32_t version) const;
  // Writes the bytes to a temporary file in the cache folder, flushes it to disk and renames it
  // over the final name. Creates the folder when needed. False (and nothing left behind) on
  // any failure.
  bool Store(std::string_view url, int32_t version, std::string_view bytes) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace engine
