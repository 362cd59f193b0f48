// The desktop's half of ZipArchive: the entries' data are inflated with zlib, synchronously,
// after the shared reading (ZipArchive.cpp) has checked the archive as stored.
#include <zlib.h>

#include <fstream>
#include <string>
#include <utility>

#include "engine/bundle/ZipArchive.h"

namespace engine {
namespace {

// Raw deflate (as zip stores it) into at most maxBytes. The stream must end exactly where the
// entry's data end: the browser's DecompressionStream refuses bytes after the last block, and
// both builds accept the same archives.
Result<std::string> InflateRaw(std::string_view deflated, uint64_t maxBytes) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Fail("inflate: out of memory");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = static_cast<uInt>(deflated.size());
  std::string out;
  char buffer[64 * 1024];
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    code = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof buffer - z.avail_out;
    if (produced > maxBytes - out.size()) {
      inflateEnd(&z);
      return Fail(std::string(ZipArchive::kInflateTooLarge) + std::to_string(maxBytes) + " bytes");
    }
    out.append(buffer, produced);
    if (code == Z_STREAM_END) break;
    // Z_BUF_ERROR with no input left: the data stop before the stream's last block.
    if (code != Z_OK) {
      const std::string why = code == Z_BUF_ERROR ? "cut short" : z.msg != nullptr ? z.msg : "unknown";
      inflateEnd(&z);
      return Fail("inflate: damaged data (" + why + ")");
    }
  }
  const bool trailing = z.avail_in != 0;
  inflateEnd(&z);
  if (trailing) return Fail("inflate: damaged data (bytes after the end of the stream)");
  return out;
}

}  // namespace

Result<ZipArchive> ZipArchive::OpenMemory(std::string_view bytes, const Limits& limits) {
  auto reading = Reading::Begin(bytes, limits);
  if (!reading) return Error{reading.error()};
  for (size_t i = 0; i < reading->pieces().size(); ++i) {
    const Reading::Piece& piece = reading->pieces()[i];
    if (auto taken = reading->Take(i, InflateRaw(piece.deflated, piece.maxBytes)); !taken)
      return Error{taken.error()};
  }
  return std::move(*reading).Finish();
}

void ZipArchive::OpenMemoryAsync(std::shared_ptr<const std::string> bytes, const Limits& limits,
                                 std::function<void(Result<ZipArchive>)> done) {
  done(OpenMemory(*bytes, limits));
}

Result<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path, const Limits& limits) {
  // The whole file is read first: the stored names are checked on the raw bytes, and the
  // entries end up in memory anyway. A file far larger than everything it may unpack to is
  // refused before it is read.
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(path, code);
  if (code) return Fail("zip: cannot read the file: " + code.message());
  const uint64_t slack = uint64_t{16} << 20;
  if (size > limits.maxTotalBytes + slack) return Fail("zip: the file is larger than its contents may be");
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    return Fail("zip: cannot read the file");
  return OpenMemory(bytes, limits);
}

}  // namespace engine
