#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "range/RangeMaps.h"

// The vocabulary of the range model: the ranks, the 13 x 13 chart of hand names, hand types,
// combos and the suits they hold, suit letters, action names and the paint tool's percentage
// steps. Everything here is an immutable table or a pure function of its arguments.
class HandChart {
 public:
  HandChart() = delete;

  using Table = std::array<std::array<std::string, 13>, 13>;

  // Rank characters, highest first (rank index 0 to 12); ten is "T".
  static constexpr std::string_view kRanks = "AKQJT98765432";
  static constexpr int kRows = 13;
  static constexpr int kHandCount = 169;

  // Hand types, spelled exactly as stored and compared elsewhere.
  static constexpr std::string_view kPoket = "Poket";
  static constexpr std::string_view kSuited = "Suited";
  static constexpr std::string_view kOffSuited = "OffSuited";

  // Suit letters, always in this order.
  static constexpr std::array<std::string_view, 4> kSuitLetters = {"s", "h", "d", "c"};

  // Action names.
  static constexpr std::string_view kRaise = "Raise";
  static constexpr std::string_view kCall = "Call";
  static constexpr std::string_view kFold = "Fold";
  static constexpr std::array<std::string_view, 3> kActionNames = {kRaise, kCall, kFold};

  // The chart table: row r, column c holds the pair of rank r on the diagonal, the suited hand
  // of ranks r and c right of it (c > r) and the offsuit hand of ranks c and r left of it.
  // Built on first use and never changed.
  static const Table& handList();
  static const std::string& HandAt(int row, int column);
  // row x 13 + column: the cell's number in the grid and the order of every per-hand map.
  static constexpr int CellIndex(int row, int column) { return row * kRows + column; }

  // "Poket" for a name of length 2, else "Suited" when the third character is "s", else
  // "OffSuited".
  static std::string_view HandType(std::string_view handName);
  // 6, 4 or 12; 0 (and an assertion) for a string that is not a hand type.
  static int32_t ComboCount(std::string_view handType);
  // The suit letters that combo `combo` of the hand type holds, as one string ("sh" for pair
  // combo 0, "s" for suited combo 0); empty for a combo the type does not have.
  static std::string_view ComboSuits(std::string_view handType, int32_t combo);
  // A filter selects a combo when at least one suit the combo holds is on; a suit missing from
  // the filter counts as off.
  static bool IsComboSelected(const SuitFilter& filter, std::string_view handType, int32_t combo);

  // The paint tool's steps, text to frequency: "0", "25", "50", "75", "100" in this order.
  static const OrderedMap<std::string, float>& PercentageSteps();

  // The mix of a fresh or reset combo: Fold 1, Call 0, Raise 0, inserted in that order.
  static ActionMix FreshMix();
  // The paint tool's starting mix: Raise 1, Call 0, Fold 0, inserted in that order.
  static ActionMix ToolStartMix();
  // All four suits on, inserted "s", "h", "d", "c".
  static SuitFilter AllSuitsOn();
  // Every hand in chart order with every combo at FreshMix, and the matching flags all false:
  // what a reset slot holds.
  static RangeParams FreshRange();
  static OutOfRangeMap FreshOutOfRange();
};
