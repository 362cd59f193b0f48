#pragma once

// PNG files built in memory for tests and benchmarks: small noisy images that do not compress,
// and "bombs", images of a huge size whose all-zero pixels deflate to almost nothing. The
// bombs are deflated row by row, so building one never holds its pixels.

#include <zlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace png_detail {

inline void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

inline void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  Put32(png, static_cast<uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// colorType: 0 grey, 2 RGB, 6 RGBA; 8 bits a sample, no interlace.
inline std::string Assemble(uint32_t width, uint32_t height, uint8_t colorType, const std::string& idat) {
  std::string header;
  Put32(header, width);
  Put32(header, height);
  header += static_cast<char>(8);
  header += static_cast<char>(colorType);
  header += std::string("\x00\x00\x00", 3);
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", idat);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace png_detail

// An RGBA PNG of random pixels: 160 x 160 pixels make about 100 KB.
inline std::string NoisePng(int width, int height, unsigned seed = 11) {
  std::mt19937 random(seed);
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width * 4; ++x) raw.push_back(static_cast<char>(random()));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  return png_detail::Assemble(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 6, packed);
}

// A valid greyscale PNG of width x height black pixels. 16384 x 16384 is about 260 KB;
// 30000 x 30000 about 875 KB.
inline std::string ZeroPng(uint32_t width, uint32_t height) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
  const std::string row(size_t{width} + 1, '\0');  // filter byte 0, then the row's pixels
  std::string packed;
  char out[1 << 16];
  for (uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      packed.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return png_detail::Assemble(width, height, 0, packed);
}

}  // namespace testsupport
