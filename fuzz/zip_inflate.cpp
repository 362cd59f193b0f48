// The browser's zip reader and its inflate, on arbitrary bytes. The inflate is checked against
// zlib's: on any raw deflate stream both give the same bytes, or both refuse it. An archive the
// reader opens has safe, unique names and stays within its limits.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "engine/bundle/Inflate.h"
#include "engine/bundle/ZipArchive.h"

namespace {

constexpr uint64_t kCap = 1 << 20;

// zlib's raw inflate of the whole input into at most kCap bytes; nothing when it refuses the
// stream, runs out of input before the last block, or needs more room.
std::optional<std::string> ZlibInflate(std::string_view in) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  // One buffer for every run: filling a fresh megabyte each time would be most of the work.
  static std::string out(kCap + 1, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int code = inflate(&z, Z_FINISH);
  const size_t produced = z.total_out;
  inflateEnd(&z);
  if (code != Z_STREAM_END || produced > kCap) return std::nullopt;
  return out.substr(0, produced);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  auto ours = engine::InflateRaw(bytes, kCap);
  auto theirs = ZlibInflate(bytes);
  if (bool(ours) != bool(theirs) || (ours && *ours != *theirs)) std::abort();

  const engine::ZipArchive::Limits limits{
      .maxEntryBytes = 1 << 20, .maxTotalBytes = 4 << 20, .maxEntries = 512};
  auto archive = engine::ZipArchive::OpenMemory(bytes, limits);
  if (!archive) return 0;
  std::set<std::string> seen;
  uint64_t total = 0;
  for (const std::string& name : archive->names()) {
    if (!engine::ZipArchive::IsSafeName(name) || !seen.insert(name).second) std::abort();
    auto content = archive->Read(name);
    if (!content || content->size() > limits.maxEntryBytes) std::abort();
    total += content->size();
  }
  if (total != archive->totalBytes() || total > limits.maxTotalBytes || seen.size() > limits.maxEntries)
    std::abort();
  return 0;
}
