// Feeds arbitrary bytes to the zip reader as the bundle loader does (the walk of the archive
// both builds share, with the desktop's inflate), then loads every entry with the loader of its
// extension (scene files, PNG sprites with their sheets, WAV and Ogg clips, text). An archive
// that opens has safe, unique names, stays within its limits and counts its bytes right.

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/bundle/ZipArchive.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzEngine.h"

namespace {
std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEngine();
  engine::AudioClip::RegisterLoader();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Small caps keep every run quick; the checks are the same at any size.
  const engine::ZipArchive::Limits limits{
      .maxEntryBytes = 1 << 20, .maxTotalBytes = 4 << 20, .maxEntries = 256};
  const auto archive =
      engine::ZipArchive::OpenMemory(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  if (!archive) {
    Check(archive.error().rfind("zip: ", 0) == 0, "a zip error does not say so");
    return 0;
  }
  Check(archive->totalBytes() <= limits.maxTotalBytes, "an archive past its total cap opened");
  Check(archive->names().size() <= limits.maxEntries, "an archive past its entry cap opened");
  std::set<std::string> seen;
  uint64_t total = 0;
  for (const std::string& name : archive->names()) {
    Check(engine::ZipArchive::IsSafeName(name), "an unsafe name passed");
    Check(name.find('\0') == std::string::npos, "a name with a NUL byte passed");
    Check(seen.insert(name).second, "a duplicate name passed");
    const auto content = archive->Read(name);
    Check(content.has_value() && content->size() <= limits.maxEntryBytes, "an entry past its cap opened");
    total += content->size();
    if (name.ends_with(".png")) (void)engine::ImageDecoder::ReadPngSize(Bytes(*content), name);
    (void)engine::Resources::LoadFromBytes(Bytes(*content), name);
  }
  Check(total == archive->totalBytes(), "the archive miscounts its bytes");
  return 0;
}
