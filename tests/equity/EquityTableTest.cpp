/*
 * Holds the packaged equity table to the code it was built from: sampled entries are recounted
 * board by board, the bytes must survive a parse and serialise, and damaged copies must be refused
 * with exact messages. A class id from MatchupClasses indexes the table's counts, so that
 * numbering is checked too, over every ordered pair of combos. The table is read from under
 * RB_RESOURCES, or from resources in the working directory when that is unset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "range/equity/EquityTable.h"
#include "range/equity/MatchupClasses.h"
#include "range/equity/MatchupCount.h"

namespace {

std::string PackagedPath() {
  const char* resources = std::getenv("RB_RESOURCES");
  return std::string(resources ? resources : "resources") + "/" + std::string(EquityTable::kResourcePath);
}

// A file that cannot be opened gives an empty vector, not an error, so callers have to notice it.
std::vector<uint8_t> PackagedBytes() {
  std::ifstream in(PackagedPath(), std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The committed table against a fresh enumeration of random classes: CI does not rebuild the
// table, so this is what catches a table that no longer matches the evaluator or the classes.
TEST(EquityTableTest, PackagedTableMatchesFreshEnumerationOfSampledClasses) {
  std::string error;
  const auto table = EquityTable::Load(PackagedPath(), error);
  ASSERT_TRUE(table) << error;
  const MatchupClasses& classes = MatchupClasses::Instance();
  // The fixed seed repeats the same draws on each run with one standard library; a class drawn
  // twice only repeats work.
  std::mt19937 random(2027);
  std::uniform_int_distribution<int> pick(0, MatchupClasses::kClassCount - 1);
  // The first and the last class, then random ones.
  std::vector<int> sample = {0, MatchupClasses::kClassCount - 1};
  while (sample.size() < 202) sample.push_back(pick(random));
  for (int id : sample) {
    const auto m = classes.Representative(id);
    const auto [h0, h1] = MatchupClasses::ComboCards(m.heroCombo);
    const auto [v0, v1] = MatchupClasses::ComboCards(m.villainCombo);
    EXPECT_EQ(table->HalfBoards()[static_cast<size_t>(id)],
              MatchupCount::Enumerate(h0, h1, v0, v1).HalfBoards())
        << "class " << id;
  }
}

TEST(EquityTableTest, SerialisingReadsBackTheSameBytes) {
  const std::vector<uint8_t> bytes = PackagedBytes();
  std::string error;
  const auto table = EquityTable::Parse(bytes, error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(bytes.size(), 141044u);
  EXPECT_EQ(table->Serialise(), bytes);
}

TEST(EquityTableTest, DamagedFilesAreRefusedWithTheirReason) {
  const std::vector<uint8_t> good = PackagedBytes();
  // Guards the fixed offsets below: index 70000 or end() - 1 on an empty vector would be undefined
  // behaviour.
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  std::vector<Case> cases;
  auto flipped = good;
  flipped[70000] ^= 0x10;
  cases.push_back(
      {"one bit of a count", flipped, "the equity table is damaged (its checksum does not match)"});
  auto checksum = good;
  checksum.back() ^= 1;
  cases.push_back({"the checksum", checksum, "the equity table is damaged (its checksum does not match)"});
  cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1),
                   "the equity table has 141043 bytes instead of 141044"});
  cases.push_back({"empty", {}, "the equity table has 0 bytes instead of 141044"});
  // This case and the next leave the checksum bytes as they were yet expect their own messages, so
  // a checksum complaint must not come first.
  auto magic = good;
  magic[0] = 'X';
  cases.push_back({"another file", magic, "the file is not an equity table (no RBEQ at its start)"});
  auto version = good;
  version[4] = 2;
  cases.push_back({"a later format", version, "the equity table is of format 2, not 1"});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(EquityTable::Parse(c.bytes, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  std::string error;
  EXPECT_FALSE(EquityTable::Load("no-such-folder/table.bin", error));
  EXPECT_EQ(error, "cannot open the equity table no-such-folder/table.bin");
}

TEST(EquityTableTest, Crc32IsTheStandardOne) {
  // These nine digits are the customary check input for CRCs; 0xcbf43926 is the result for the
  // CRC-32 used by zlib and PNG.
  const std::string text = "123456789";
  EXPECT_EQ(EquityTable::Crc32(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())),
            0xcbf43926u);
}

TEST(MatchupClassesTest, EveryPairOfCombosFallsIntoAClassOfEqualOutcome) {
  const MatchupClasses& classes = MatchupClasses::Instance();
  // Every class is met, and a pair and its swap name the same class from both sides.
  std::vector<int> seen(MatchupClasses::kClassCount, 0);
  int conflicts = 0;
  for (int h = 0; h < MatchupClasses::kComboCount; ++h) {
    for (int v = 0; v < MatchupClasses::kComboCount; ++v) {
      // A code is the class id times two plus a side bit, or -1 when the combos share a card.
      const int32_t code = classes.CodeOf(h, v);
      const auto [h0, h1] = MatchupClasses::ComboCards(h);
      const auto [v0, v1] = MatchupClasses::ComboCards(v);
      const bool share = h0 == v0 || h0 == v1 || h1 == v0 || h1 == v1;
      if (share) {
        EXPECT_EQ(code, -1);
        ++conflicts;
        continue;
      }
      ASSERT_GE(code, 0);
      ++seen[static_cast<size_t>(code >> 1)];
      const int32_t back = classes.CodeOf(v, h);
      ASSERT_EQ(back >> 1, code >> 1);
      const auto r = classes.Representative(code >> 1);
      // With the same hand on both sides a swap may keep the side bit, so the bit must flip only
      // when the hands differ.
      if (MatchupClasses::HandOf(r.heroCombo) != MatchupClasses::HandOf(r.villainCombo)) {
        EXPECT_NE(back & 1, code & 1);
      }
    }
  }
  // Each card is in 51 combos and the combo itself is counted for both its cards, so 51 + 51 - 1 =
  // 101 of the 1326 combos clash with any given one.
  EXPECT_EQ(conflicts, 1326 * 101);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0);
  // Renaming suits keeps the outcome: a few pairs of one class, enumerated each.
  const auto m = classes.Representative(31337);
  const auto [h0, h1] = MatchupClasses::ComboCards(m.heroCombo);
  const auto [v0, v1] = MatchupClasses::ComboCards(m.villainCombo);
  // The low two bits of a card are its suit, the rest its rank: card 50 is 48 + 2, and with the
  // permutation below it becomes 48 + 3 = 51.
  auto rename = [](int card, std::array<int, 4> to) {
    return (card & ~3) | to[static_cast<size_t>(card & 3)];
  };
  const std::array<int, 4> perm = {2, 0, 3, 1};
  const int32_t code = classes.CodeOf(MatchupClasses::ComboIndex(rename(h0, perm), rename(h1, perm)),
                                      MatchupClasses::ComboIndex(rename(v0, perm), rename(v1, perm)));
  // An even code means the renamed pair keeps the representative's own order of hero and villain.
  EXPECT_EQ(code, 31337 * 2);
  EXPECT_EQ(MatchupCount::Enumerate(h0, h1, v0, v1),
            MatchupCount::Enumerate(rename(h0, perm), rename(h1, perm), rename(v0, perm), rename(v1, perm)));
}

}  // namespace
