/*
 * Turns half-board counts into bytes and back. Serialise writes a header, the counts split into
 * byte planes and a closing checksum; Parse walks the same layout and refuses bytes that depart
 * from it; Load reads a whole file and hands it to Parse. Both directions share one layout, so
 * Serialise and Parse have to change together.
 */
#include "range/equity/EquityTable.h"

#include <array>
#include <fstream>
#include <iterator>

#include "range/equity/MatchupClasses.h"

namespace {

constexpr size_t kHeaderBytes = 16;

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// Does no bounds check of its own: at + 4 must not pass the end, which Parse ensures by testing
// the size first.
uint32_t GetWord(std::span<const uint8_t> bytes, size_t at) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= uint32_t{bytes[at + static_cast<size_t>(i)]} << (8 * i);
  return word;
}

size_t FileBytes(size_t classes) { return kHeaderBytes + classes * 3 + 4; }

}  // namespace

uint32_t EquityTable::Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The inversions on entry and exit cancel out between calls, so an earlier result passed as crc
  // is carried on: Crc32(b, Crc32(a)) equals the checksum of a followed by b.
  crc = ~crc;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xffu] ^ (crc >> 8);
  return ~crc;
}

std::vector<uint8_t> EquityTable::Serialise() const {
  std::vector<uint8_t> out;
  out.reserve(FileBytes(halfBoards_.size()));
  for (char c : kMagic) out.push_back(static_cast<uint8_t>(c));
  PutWord(out, kVersion);
  PutWord(out, static_cast<uint32_t>(halfBoards_.size()));
  PutWord(out, MatchupCount::kBoards);
  // A count of 0x012345 puts 0x45 in the first plane, 0x23 in the second and 0x01 in the third.
  for (int byte = 0; byte < 3; ++byte)
    for (uint32_t count : halfBoards_) out.push_back(static_cast<uint8_t>(count >> (8 * byte)));
  // The checksum is computed before PutWord appends anything, so it does not cover itself.
  PutWord(out, Crc32(out));
  return out;
}

std::optional<EquityTable> EquityTable::Parse(std::span<const uint8_t> bytes, std::string& error) {
  auto fail = [&error](std::string why) -> std::optional<EquityTable> {
    error = std::move(why);
    return std::nullopt;
  };
  constexpr size_t classes = MatchupClasses::kClassCount;
  if (bytes.size() != FileBytes(classes))
    return fail("the equity table has " + std::to_string(bytes.size()) + " bytes instead of " +
                std::to_string(FileBytes(classes)));
  if (std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != kMagic)
    return fail("the file is not an equity table (no RBEQ at its start)");
  if (GetWord(bytes, 4) != kVersion)
    return fail("the equity table is of format " + std::to_string(GetWord(bytes, 4)) + ", not " +
                std::to_string(kVersion));
  const uint32_t stored = GetWord(bytes, bytes.size() - 4);
  const uint32_t computed = Crc32(bytes.first(bytes.size() - 4));
  if (stored != computed) return fail("the equity table is damaged (its checksum does not match)");
  if (GetWord(bytes, 8) != classes || GetWord(bytes, 12) != MatchupCount::kBoards)
    return fail("the equity table counts other matchups than this program");
  std::vector<uint32_t> counts(classes, 0);
  size_t at = kHeaderBytes;
  for (int byte = 0; byte < 3; ++byte)
    for (uint32_t& count : counts) count |= uint32_t{bytes[at++]} << (8 * byte);
  // A win counts two and a tie one, so no count can pass 2 x 1,712,304 = 3,424,608, though three
  // bytes could hold up to 16,777,215.
  for (uint32_t count : counts)
    if (count > 2 * MatchupCount::kBoards)
      return fail("the equity table holds a matchup with more outcomes than boards");
  return EquityTable(std::move(counts));
}

std::optional<EquityTable> EquityTable::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the equity table " + path;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read the equity table " + path;
    return std::nullopt;
  }
  auto table = Parse(bytes, error);
  if (!table) error += ": " + path;
  return table;
}
