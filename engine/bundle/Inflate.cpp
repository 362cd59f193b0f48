#include "engine/bundle/Inflate.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {
namespace {

// Reads bits from the least significant end of each byte, as deflate packs them.
class Bits {
 public:
  explicit Bits(std::string_view in) : in_(in) {}
  // False when the stream ends first.
  bool Take(int count, uint32_t& value) {
    while (held_ < count) {
      if (at_ >= in_.size()) return false;
      buffer_ |= uint64_t(static_cast<unsigned char>(in_[at_++])) << held_;
      held_ += 8;
    }
    value = uint32_t(buffer_ & ((uint64_t{1} << count) - 1));
    buffer_ >>= count;
    held_ -= count;
    return true;
  }
  // The bytes taken so far, counting a byte partly read as taken.
  size_t Consumed() const { return at_ - size_t(held_ / 8); }
  void AlignToByte() {
    buffer_ >>= held_ % 8;
    held_ -= held_ % 8;
  }
  bool TakeBytes(size_t count, std::string& out) {
    AlignToByte();
    while (held_ >= 8 && count > 0) {
      out.push_back(char(buffer_ & 0xFF));
      buffer_ >>= 8;
      held_ -= 8;
      --count;
    }
    if (in_.size() - at_ < count) return false;
    out.append(in_.substr(at_, count));
    at_ += count;
    return true;
  }

 private:
  std::string_view in_;
  size_t at_ = 0;
  uint64_t buffer_ = 0;
  int held_ = 0;
};

// A canonical Huffman code: how many codes of each length and the symbols in code order.
struct Huffman {
  std::array<uint16_t, 16> counts{};
  std::array<uint16_t, 320> symbols{};

  // False for lengths that make no prefix code: over-subscribed, or incomplete (some bit
  // pattern decodes to nothing), which is refused as zlib refuses it, except, where
  // `singleAllowed`, for a code of one symbol (one length-1 code), which deflate writers use for
  // a block with a single distance.
  bool Build(const uint8_t* lengths, size_t n, bool singleAllowed = true) {
    counts.fill(0);
    for (size_t i = 0; i < n; ++i) ++counts[lengths[i]];
    counts[0] = 0;
    int left = 1;
    int longest = 0;
    for (int len = 1; len < 16; ++len) {
      left = (left << 1) - counts[size_t(len)];
      if (left < 0) return false;
      if (counts[size_t(len)]) longest = len;
    }
    if (left > 0 && longest > 0 && (longest > 1 || !singleAllowed)) return false;
    std::array<uint16_t, 16> offsets{};
    for (int len = 1; len < 15; ++len)
      offsets[size_t(len + 1)] = uint16_t(offsets[size_t(len)] + counts[size_t(len)]);
    for (size_t i = 0; i < n; ++i)
      if (lengths[i]) symbols[offsets[lengths[i]]++] = uint16_t(i);
    return true;
  }

  // The next symbol, or -1 when the stream ends or holds no such code.
  int Decode(Bits& bits) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      uint32_t bit = 0;
      if (!bits.Take(1, bit)) return -1;
      code |= int(bit);
      const int count = counts[size_t(len)];
      if (code - count < first) return symbols[size_t(index + (code - first))];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }
};

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

Error Damaged(const char* why) { return Fail(std::string("inflate: damaged data (") + why + ")"); }

}  // namespace

Result<std::string> InflateRaw(std::string_view deflated, uint64_t maxBytes) {
  auto inflated = InflateRawPrefix(deflated, maxBytes);
  if (!inflated) return Error{inflated.error()};
  return std::move(inflated->bytes);
}

Result<Inflated> InflateRawPrefix(std::string_view deflated, uint64_t maxBytes) {
  Bits bits(deflated);
  std::string out;
  const auto tooLarge = [&] {
    return Fail(std::string(kInflateTooLarge) + std::to_string(maxBytes) + " bytes");
  };
  // Once the output holds all it may, whatever the stream goes on to (more data, or damage in
  // data that could only add to it) lies past the limit and is refused as too large. A PNG's
  // pixels end there: what follows them is excess, however it is damaged.
  const auto damaged = [&](const char* why) -> Error {
    if (!out.empty() && out.size() >= maxBytes) return tooLarge();
    return Damaged(why);
  };
  for (;;) {
    uint32_t last = 0, type = 0;
    if (!bits.Take(1, last) || !bits.Take(2, type)) return damaged("cut short");
    if (type == 0) {
      std::string header;
      if (!bits.TakeBytes(4, header)) return damaged("cut short");
      const uint32_t length = uint32_t(uint8_t(header[0])) | uint32_t(uint8_t(header[1])) << 8;
      const uint32_t check = uint32_t(uint8_t(header[2])) | uint32_t(uint8_t(header[3])) << 8;
      if ((length ^ 0xFFFF) != check) return damaged("stored block length");
      if (out.size() + length > maxBytes) return tooLarge();
      if (!bits.TakeBytes(length, out)) return damaged("cut short");
    } else if (type == 1 || type == 2) {
      Huffman literals, distances;
      uint8_t lengths[320] = {};
      if (type == 1) {
        for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        literals.Build(lengths, 288);
        // All 32 five-bit codes, so the code is complete; 30 and 31 are refused when met.
        for (int i = 0; i < 32; ++i) lengths[i] = 5;
        distances.Build(lengths, 32);
      } else {
        uint32_t hlit = 0, hdist = 0, hclen = 0;
        if (!bits.Take(5, hlit) || !bits.Take(5, hdist) || !bits.Take(4, hclen)) return damaged("cut short");
        hlit += 257, hdist += 1, hclen += 4;
        if (hlit > 286 || hdist > 30) return damaged("code counts");
        static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
        uint8_t codeLengths[19] = {};
        for (uint32_t i = 0; i < hclen; ++i) {
          uint32_t v = 0;
          if (!bits.Take(3, v)) return damaged("cut short");
          codeLengths[kOrder[i]] = uint8_t(v);
        }
        Huffman lengthCode;
        if (!lengthCode.Build(codeLengths, 19, false)) return damaged("code lengths code");
        for (uint32_t i = 0; i < hlit + hdist;) {
          const int symbol = lengthCode.Decode(bits);
          if (symbol < 0) return damaged("code lengths");
          if (symbol < 16) {
            lengths[i++] = uint8_t(symbol);
            continue;
          }
          uint32_t repeat = 0, extra = 0;
          uint8_t value = 0;
          if (symbol == 16) {
            if (i == 0) return damaged("repeat with nothing before it");
            value = lengths[i - 1];
            if (!bits.Take(2, extra)) return damaged("cut short");
            repeat = 3 + extra;
          } else if (symbol == 17) {
            if (!bits.Take(3, extra)) return damaged("cut short");
            repeat = 3 + extra;
          } else {
            if (!bits.Take(7, extra)) return damaged("cut short");
            repeat = 11 + extra;
          }
          if (i + repeat > hlit + hdist) return damaged("too many code lengths");
          while (repeat--) lengths[i++] = value;
        }
        if (lengths[256] == 0) return damaged("no end-of-block code");
        if (!literals.Build(lengths, hlit) || !distances.Build(lengths + hlit, hdist))
          return damaged("codes");
      }
      for (;;) {
        const int symbol = literals.Decode(bits);
        if (symbol < 0) return damaged("literal code");
        if (symbol < 256) {
          if (out.size() + 1 > maxBytes) return tooLarge();
          out.push_back(char(symbol));
          continue;
        }
        if (symbol == 256) break;
        const int li = symbol - 257;
        if (li >= 29) return damaged("length code");
        uint32_t extra = 0;
        if (!bits.Take(kLengthExtra[li], extra)) return damaged("cut short");
        const size_t length = kLengthBase[li] + extra;
        const int di = distances.Decode(bits);
        if (di < 0 || di >= 30) return damaged("distance code");
        if (!bits.Take(kDistanceExtra[di], extra)) return damaged("cut short");
        const size_t distance = kDistanceBase[di] + extra;
        if (distance > out.size()) return damaged("distance before the start");
        if (out.size() + length > maxBytes) return tooLarge();
        // Copies byte by byte: a match may overlap what it produces.
        for (size_t k = 0, from = out.size() - distance; k < length; ++k) out.push_back(out[from + k]);
      }
    } else {
      return damaged("block type 3");
    }
    if (last) return Inflated{std::move(out), bits.Consumed()};
  }
}

Result<Inflated> InflateZlib(std::string_view stream, uint64_t maxBytes) {
  if (stream.size() < 2) return Damaged("cut short");
  const auto cmf = uint8_t(stream[0]), flg = uint8_t(stream[1]);
  if ((cmf & 0x0F) != 8) return Damaged("unknown compression method");
  if ((cmf >> 4) > 7) return Damaged("invalid window size");
  if ((uint32_t{cmf} << 8 | flg) % 31 != 0) return Damaged("incorrect header check");
  // A preset dictionary is something no PNG or zip writer uses, and nothing here could supply it.
  if (flg & 0x20) return Damaged("needs a dictionary");
  auto inflated = InflateRawPrefix(stream.substr(2), maxBytes);
  if (!inflated) return inflated;
  const size_t end = 2 + inflated->consumed;
  if (stream.size() - end < 4) return Damaged("cut short before the checksum");
  const uint32_t stored = uint32_t(uint8_t(stream[end])) << 24 | uint32_t(uint8_t(stream[end + 1])) << 16 |
                          uint32_t(uint8_t(stream[end + 2])) << 8 | uint32_t(uint8_t(stream[end + 3]));
  if (Adler32(inflated->bytes) != stored) return Damaged("incorrect data check");
  inflated->consumed = end + 4;
  return inflated;
}

uint32_t Adler32(std::string_view bytes) {
  constexpr uint32_t kBase = 65521;
  // 5552 bytes is the most that can be summed before the 32-bit sums may overflow.
  constexpr size_t kRun = 5552;
  uint32_t a = 1, b = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = std::min(bytes.size(), at + kRun);
    for (; at < end; ++at) {
      a += static_cast<unsigned char>(bytes[at]);
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}

uint32_t Crc32(std::string_view bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace engine
