#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Raw deflate (RFC 1951) decoding, for zip entries and PNG image data where no library is at
// hand (the browser). The output may grow to at most `maxBytes`: a stream that would inflate
// beyond it fails, so a small bomb never takes the memory it asks for, and so does one that goes
// on with damaged data once its output is full. Damaged streams (bad block type, bad code
// lengths, distances before the start, data cut short) fail with a reason.
Result<std::string> InflateRaw(std::string_view deflated, uint64_t maxBytes);

// A deflate stream that other data may follow: what it inflates to, and how many bytes of the
// input it took (up to its last block's end, or, for a zlib stream, up to its checksum's end).
struct Inflated {
  std::string bytes;
  size_t consumed = 0;
};
Result<Inflated> InflateRawPrefix(std::string_view deflated, uint64_t maxBytes);
// A zlib stream (RFC 1950), as PNG files hold their pixels: the two-byte header (deflate, no
// preset dictionary), the deflate data and the Adler-32 of what they inflate to, which must
// match. Bytes after the checksum are left to the caller.
Result<Inflated> InflateZlib(std::string_view stream, uint64_t maxBytes);

// How the error of a stream that would inflate beyond `maxBytes` begins, so that a caller can
// tell it from damage.
inline constexpr std::string_view kInflateTooLarge = "inflate: the data inflate to more than ";

// The CRC-32 (ISO 3309, as zip stores it) of the bytes.
uint32_t Crc32(std::string_view bytes);
// The Adler-32 of the bytes, as a zlib stream ends with it.
uint32_t Adler32(std::string_view bytes);

}  // namespace engine
