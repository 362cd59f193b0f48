#include "engine/bundle/PngInflateDecoder.h"

#include <array>
#include <cstring>
#include <string_view>

#include "engine/bundle/Inflate.h"

namespace engine {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

constexpr uint32_t Tag(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
         uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

// Where each of the seven Adam7 passes starts and how far apart its pixels lie.
struct Pass {
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole = {0, 0, 1, 1};

uint32_t PassSpan(uint32_t size, uint32_t start, uint32_t step) {
  return size > start ? (size - start + step - 1) / step : 0;
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colour = 0;
  bool interlaced = false;
  int Channels() const {
    switch (colour) {
      case 2: return 3;
      case 4: return 2;
      case 6: return 4;
      default: return 1;
    }
  }
  // Bytes of one filtered row `pixels` wide, without its filter byte.
  size_t RowBytes(uint32_t pixels) const { return (size_t{pixels} * size_t(Channels() * depth) + 7) / 8; }
};

// What the chunks before the image data set: the palette (256 entries, black beyond the file's,
// as libpng keeps it) and the transparency.
struct Colours {
  std::array<std::array<uint8_t, 3>, 256> palette{};
  int paletteSize = 0;
  std::array<uint8_t, 256> alpha{};
  int alphaSize = 0;
  bool hasKey = false;
  // The transparent grey, or red, green, blue, compared with the samples at the file's depth.
  uint16_t key[3] = {};
};

const char* CheckHeader(const uint8_t* d, Header& h) {
  h.width = Be32(d);
  h.height = Be32(d + 4);
  h.depth = d[8];
  h.colour = d[9];
  if (h.width > 0x7FFFFFFFu || h.height > 0x7FFFFFFFu) return "invalid image size";
  bool depthOk = false;
  switch (h.colour) {
    case 0: depthOk = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16; break;
    case 3: depthOk = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8; break;
    case 2:
    case 4:
    case 6: depthOk = h.depth == 8 || h.depth == 16; break;
    default: return "invalid colour type";
  }
  if (!depthOk) return "invalid bit depth for the colour type";
  if (d[10] != 0) return "unknown compression method";
  if (d[11] != 0) return "unknown filter method";
  if (d[12] > 1) return "unknown interlace method";
  h.interlaced = d[12] == 1;
  return nullptr;
}

// Takes a tRNS chunk that libpng would take; one it would ignore changes nothing. True when taken.
bool ReadTransparency(const Header& h, const uint8_t* d, uint32_t length, Colours& c) {
  if (h.colour == 3) {
    if (length == 0 || length > uint32_t(c.paletteSize)) return false;
    std::memcpy(c.alpha.data(), d, length);
    c.alphaSize = int(length);
    return true;
  }
  if (h.colour == 0 && length == 2) {
    c.key[0] = Be16(d);
    return c.hasKey = true;
  }
  if (h.colour == 2 && length == 6) {
    for (int i = 0; i < 3; ++i) c.key[i] = Be16(d + 2 * i);
    return c.hasKey = true;
  }
  return false;
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes a row's filter in place; `previous` is the row above in the same pass (zeros above the
// first). False for an unknown filter type.
bool Unfilter(uint8_t type, uint8_t* row, const uint8_t* previous, size_t length, size_t bpp) {
  switch (type) {
    case 0: return true;
    case 1:
      for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < length; ++i) row[i] = uint8_t(row[i] + previous[i]);
      return true;
    case 3:
      for (size_t i = 0; i < length; ++i)
        row[i] = uint8_t(row[i] + ((i >= bpp ? row[i - bpp] : 0) + previous[i]) / 2);
      return true;
    case 4:
      for (size_t i = 0; i < length; ++i)
        row[i] = uint8_t(row[i] +
                         Paeth(i >= bpp ? row[i - bpp] : 0, previous[i], i >= bpp ? previous[i - bpp] : 0));
      return true;
    default: return false;
  }
}

// Sample `index` of a row at the file's depth.
uint16_t Sample(const uint8_t* row, size_t index, int depth) {
  switch (depth) {
    case 16: return Be16(row + 2 * index);
    case 8: return row[index];
    default: {
      const size_t bit = index * size_t(depth);
      const int shift = 8 - depth - int(bit % 8);
      return uint16_t((row[bit / 8] >> shift) & ((1 << depth) - 1));
    }
  }
}

// A sample as libpng gives it at 8 bits: low depths scaled up to 0..255, 16 bits cut to the high byte.
uint8_t To8(uint16_t value, int depth) {
  switch (depth) {
    case 1: return uint8_t(value * 0xFF);
    case 2: return uint8_t(value * 0x55);
    case 4: return uint8_t(value * 0x11);
    case 16: return uint8_t(value >> 8);
    default: return uint8_t(value);
  }
}

// Writes one unfiltered row of a pass into the image.
void PlaceRow(const Header& h, const Colours& c, const uint8_t* row, uint32_t pixels, uint8_t* out,
              uint32_t step) {
  const int channels = h.Channels();
  // libpng compares the key with the samples at their own depth: the low bits for depths up to
  // 8, the whole 16 bits otherwise.
  const uint16_t mask = uint16_t(h.depth == 16 ? 0xFFFF : (1 << h.depth) - 1);
  for (uint32_t x = 0; x < pixels; ++x, out += size_t{step} * 4) {
    const size_t s = size_t{x} * size_t(channels);
    switch (h.colour) {
      case 3: {
        const uint16_t index = Sample(row, s, h.depth);
        std::memcpy(out, c.palette[index].data(), 3);
        out[3] = index < c.alphaSize ? c.alpha[index] : 0xFF;
        break;
      }
      case 0: {
        const uint16_t v = Sample(row, s, h.depth);
        out[0] = out[1] = out[2] = To8(v, h.depth);
        out[3] = c.hasKey && v == (c.key[0] & mask) ? 0 : 0xFF;
        break;
      }
      case 4:
        out[0] = out[1] = out[2] = To8(Sample(row, s, h.depth), h.depth);
        out[3] = To8(Sample(row, s + 1, h.depth), h.depth);
        break;
      case 2: {
        bool keyed = c.hasKey;
        for (int i = 0; i < 3; ++i) {
          const uint16_t v = Sample(row, s + size_t(i), h.depth);
          out[i] = To8(v, h.depth);
          keyed = keyed && v == (c.key[i] & mask);
        }
        out[3] = keyed ? 0 : 0xFF;
        break;
      }
      default:
        for (int i = 0; i < 4; ++i) out[i] = To8(Sample(row, s + size_t(i), h.depth), h.depth);
        break;
    }
  }
}

}  // namespace

Result<PngInflateDecoder::Pixels> PngInflateDecoder::Decode(std::span<const uint8_t> bytes,
                                                            const Limits& limits,
                                                            const std::string& fileName) {
  const auto damaged = [&](std::string_view why) {
    return Fail(fileName + ": damaged PNG image (" + std::string(why) + ")");
  };
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return Fail(fileName + ": not a PNG image");

  Header h;
  Colours colours;
  bool haveHeader = false, havePalette = false, inImageData = false, imageDataDone = false,
       haveTransparency = false;
  std::string stream;
  size_t at = 8;
  for (;;) {
    if (bytes.size() - at < 8) return damaged("the file ends early");
    const uint8_t* chunk = bytes.data() + at;
    const uint32_t length = Be32(chunk);
    const uint32_t type = Be32(chunk + 4);
    if (length > 0x7FFFFFFFu) return damaged("chunk length out of range");
    for (int i = 4; i < 8; ++i) {
      const uint8_t ch = chunk[i];
      if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) return damaged("invalid chunk type");
    }
    const bool critical = (chunk[4] & 0x20) == 0;
    if (!haveHeader && type != Tag("IHDR")) return damaged("missing IHDR");
    if (type != Tag("IDAT") && length > limits.maxChunkBytes) return damaged("chunk data is too large");
    if (bytes.size() - at - 8 < uint64_t{length} + 4) return damaged("the file ends early");
    const uint8_t* data = chunk + 8;
    const std::string_view body(reinterpret_cast<const char*>(chunk + 4), size_t{length} + 4);
    const bool crcOk = Crc32(body) == Be32(data + length);
    at += size_t{length} + 12;
    if (!crcOk) {
      if (critical) return damaged("CRC error");
      continue;
    }
    if (type != Tag("IDAT") && inImageData) {
      inImageData = false;
      imageDataDone = true;
    }
    if (type == Tag("IHDR")) {
      if (haveHeader) return damaged("duplicate IHDR");
      if (length != 13) return damaged("invalid IHDR");
      if (const char* why = CheckHeader(data, h)) return damaged(why);
      if (h.width == 0 || h.height == 0) return Fail(fileName + ": the PNG image has no pixels");
      if (h.width > limits.maxSide || h.height > limits.maxSide ||
          uint64_t{h.width} * h.height > limits.maxPixels)
        return Fail(fileName + ": the image is " + std::to_string(h.width) + " x " +
                    std::to_string(h.height) + " pixels, more than the decoder takes");
      haveHeader = true;
    } else if (type == Tag("PLTE")) {
      // As libpng takes it: a palette after the image data is ignored, and so is one in an image
      // without colour (though it counts for the duplicate); a palette must be whole entries, and
      // some, or the colour image it stands in is refused.
      if (havePalette) return damaged("duplicate PLTE");
      if (inImageData || imageDataDone) continue;
      havePalette = true;
      if ((h.colour & 2) == 0) continue;
      if (length == 0 && h.colour != 3) return damaged("invalid PLTE");
      if (length == 0 || length % 3 != 0 || length > 3 * 256) {
        if (h.colour == 3) return damaged("invalid PLTE");
        continue;
      }
      const int entries = int(length / 3);
      const int most = h.colour == 3 ? 1 << h.depth : 256;
      colours.paletteSize = entries < most ? entries : most;
      for (int i = 0; i < colours.paletteSize; ++i)
        std::memcpy(colours.palette[size_t(i)].data(), data + 3 * i, 3);
    } else if (type == Tag("tRNS")) {
      // Taken only before the image data, once, and in a palette image after the palette.
      if (haveTransparency || inImageData || imageDataDone || (h.colour == 3 && !havePalette)) continue;
      haveTransparency = ReadTransparency(h, data, length, colours);
    } else if (type == Tag("IDAT")) {
      if (imageDataDone) continue;  // a second run of IDAT chunks, which libpng skips
      if (h.colour == 3 && colours.paletteSize == 0) return damaged("missing PLTE before IDAT");
      inImageData = true;
      stream.append(reinterpret_cast<const char*>(data), length);
    } else if (type == Tag("IEND")) {
      if (!inImageData && !imageDataDone) return damaged("missing IDAT before IEND");
      break;
    } else if (critical) {
      return damaged("unknown critical chunk");
    }
  }

  // The filtered rows of every pass, each behind its filter-type byte.
  const Pass* passes = h.interlaced ? kAdam7 : &kWhole;
  const int passCount = h.interlaced ? 7 : 1;
  uint64_t filteredBytes = 0;
  for (int p = 0; p < passCount; ++p) {
    const uint32_t w = PassSpan(h.width, passes[p].x0, passes[p].dx);
    const uint32_t rows = PassSpan(h.height, passes[p].y0, passes[p].dy);
    if (w > 0 && rows > 0) filteredBytes += uint64_t{rows} * (h.RowBytes(w) + 1);
  }
  auto inflated = InflateZlib(stream, filteredBytes);
  if (!inflated) {
    if (inflated.error().starts_with(kInflateTooLarge)) return damaged("too much image data");
    return damaged(inflated.error());
  }
  std::string& filtered = inflated->bytes;
  if (filtered.size() < filteredBytes) return damaged("not enough image data");

  Pixels out;
  out.width = h.width;
  out.height = h.height;
  out.rgba.resize(size_t{h.width} * h.height * 4);
  const size_t bpp = size_t((h.Channels() * h.depth + 7) / 8);
  std::vector<uint8_t> zeros(h.RowBytes(h.width));
  auto* next = reinterpret_cast<uint8_t*>(filtered.data());
  for (int p = 0; p < passCount; ++p) {
    const Pass& pass = passes[p];
    const uint32_t w = PassSpan(h.width, pass.x0, pass.dx);
    const uint32_t rows = PassSpan(h.height, pass.y0, pass.dy);
    if (w == 0 || rows == 0) continue;
    const size_t rowBytes = h.RowBytes(w);
    const uint8_t* previous = zeros.data();
    for (uint32_t r = 0; r < rows; ++r) {
      uint8_t* row = next + 1;
      if (!Unfilter(next[0], row, previous, rowBytes, bpp)) return damaged("bad adaptive filter value");
      const uint32_t y = pass.y0 + r * pass.dy;
      PlaceRow(h, colours, row, w, out.rgba.data() + (size_t{y} * h.width + pass.x0) * 4, pass.dx);
      previous = row;
      next += rowBytes + 1;
    }
  }
  return out;
}

}  // namespace engine
