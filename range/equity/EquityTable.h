#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "range/equity/MatchupCount.h"

// The exact equity of every heads-up pre-flop matchup class (MatchupClasses), as the packaged
// file holds it and `make equity-table` writes it: per class the hero's wins counted twice plus
// the ties over all 1,712,304 boards (MatchupCount::HalfBoards), which is the equity with no
// rounding at all and fits in 22 bits. Separate win and tie counts would take a third more
// space and, as ties compress badly, twice the download.
//
// The file: the magic "RBEQ", then little-endian 32-bit words: the format version (1), the class
// count (47,008) and the boards per matchup (1,712,304); then the count of every class in class
// order as three bytes, split into planes: all the lowest bytes first, then the middle ones, then
// the highest (which are alike along a row and compress well); last the CRC-32 of everything
// before it. 141,044 bytes.
class EquityTable {
 public:
  static constexpr std::string_view kMagic = "RBEQ";
  static constexpr uint32_t kVersion = 1;
  // Where the packaged file lies below the resources folder.
  static constexpr std::string_view kResourcePath = "Equity/preflop-equity.bin";

  EquityTable() = default;
  explicit EquityTable(std::vector<uint32_t> halfBoards) : halfBoards_(std::move(halfBoards)) {}

  // Reads a file's bytes; a wrong size, magic, version, count or checksum is refused with a
  // sentence in `error` that says which.
  static std::optional<EquityTable> Parse(std::span<const uint8_t> bytes, std::string& error);
  static std::optional<EquityTable> Load(const std::string& path, std::string& error);
  std::vector<uint8_t> Serialise() const;

  // Per class without order, the stored side's wins x 2 + ties.
  const std::vector<uint32_t>& HalfBoards() const { return halfBoards_; }

  // The CRC-32 of ISO 3309 (the one zlib and PNG use).
  static uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

 private:
  std::vector<uint32_t> halfBoards_;
};
