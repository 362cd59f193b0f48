#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "range/RangeMaps.h"

// Ranges as the text that players move between their tools: items such as `AA`, `KK:0.5`,
// `A2s+`, `99-66`, `T9s-65s` or `AsKs:0.25`, joined by commas. One text holds one action's
// weight (0 to 1) per combo; a slot is a Raise text and a Call text, Fold being what they leave.
//
// Reading accepts, separated by commas and/or white space:
//   RR  RR+  RR-RR              pairs: one, this one and every higher one, a run
//   XY  XYs  XYo  (each with +) a hand class (XY is both XYs and XYo); + runs the second rank
//                               up to one below the first (A2s+ is A2s to AKs)
//   XYs-XWs                     a run of second ranks under the same first rank
//   XYs-WZs                     a run of hands with the same gap (T9s-65s)
//   AsKs                        one combo: rank and suit letter (s h d c) per card
// each with an optional `:w`, a plain decimal from 0 to 1 (1 when left out), kept to four
// decimals (WeightDecimal). Ranks and letters
// may be in either case, `10` stands for T, and the two ranks of a hand may come in either order
// (QAo is AQo). A later item overrides an earlier one for the combos they share; a combo that no
// item names has weight 0.
//
// Writing puts the hands in chart order (handList, row by row); a hand whose combos all share a
// weight is written as its class, any other hand combo by combo in the order of its strips
// (combo index). Weights are written to four decimals, as the shortest plain decimal, left out
// for 1; combos of weight 0 are left out. The compact form folds runs of equal weight into
// the `+` and `-` items above: pairs first, then suited and offsuit hands by their higher card.
// Either form reads back to exactly the weights it was written from (to four decimals). A text
// may begin with a UTF-8 byte order mark; it is skipped.

// One action's weight for every combo of the chart: the 169 hands in chart order, and within a
// hand its combos by index.
using ComboWeights = std::array<float, 1326>;

// What is wrong with a text: the item as written and where it starts, or the combo whose mix
// does not add up. `Message()` is the sentence for the user.
struct RangeTextError {
  // The action whose text holds the fault ("Raise", "Call"), when the text had one.
  std::string action;
  std::string item;
  // 1-based character position of the item in its text (its line, for a text of lines); 0 when
  // the fault is not about one item.
  std::size_t position = 0;
  std::string reason;

  // The item is quoted with at most `longest` characters, control characters and bytes that
  // are not UTF-8 escaped (QuotedText).
  std::string Message(std::size_t longest = 40) const;
};

// A value or the error that says why there is none.
template <class T>
struct RangeTextResult {
  std::optional<T> value;
  RangeTextError error;

  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  T& operator*() { return *value; }
  const T* operator->() const { return &*value; }
};

class RangeText {
 public:
  RangeText() = delete;

  static constexpr int kComboCount = 1326;

  enum class Form { kPerHand, kCompact };

  // The number of the first combo of the hand at cell index `cell` (0 to 168) in a ComboWeights;
  // the hand's other combos follow it in index order.
  static int FirstCombo(int cell);
  // The cell index of a hand name as handList spells it ("AKs", "T9o", "22"), or nothing.
  static std::optional<int> CellOf(std::string_view hand);
  // The text of combo `combo` of the hand at `cell`, high card first: "AsKh", "AsAh", "AsKs".
  static std::string ComboName(int cell, int combo);

  // Each combo's frequency of `action` in the range. Hands and combos the chart does not have
  // are left out; a hand, combo or action the range lacks counts as 0.
  static ComboWeights WeightsOf(const RangeParams& range, std::string_view action);

  static std::string Export(const ComboWeights& weights, Form form = Form::kPerHand);
  // One action's text of a slot. Raise, Call and Fold are written as SlotWeights gives them, any
  // other action as the range holds it.
  static std::string Export(const RangeParams& range, std::string_view action, Form form = Form::kPerHand);
  // Raise, Call and Fold of every combo as a slot's texts say them, whatever floats the range
  // holds: Raise and Raise + Call each rounded to the nearest 0.0001 and Fold what they leave
  // (never below 0), as BuildRange keeps what it reads. The three lines then agree, add up to 1,
  // and read back to the same weights.
  static std::array<ComboWeights, 3> SlotWeights(const RangeParams& range);
  static RangeTextResult<ComboWeights> Import(std::string_view text);

  // The sum of the weights: how many combos the action takes, counting a combo at weight w as w.
  static double WeightedCombos(const ComboWeights& weights);
  static double WeightedCombos(const RangeParams& range, std::string_view action);

  // A whole slot's range from a Raise text and a Call text: every hand of the chart in chart
  // order, every combo with Fold = 1 - Raise - Call, each mix keyed Fold, Call, Raise as the
  // editor keeps it. A combo whose Raise and Call add up to more than 1 is an error naming it.
  // The three kept weights are whole units of 0.0001 that add up to exactly 1 (Raise and the sum
  // Raise + Call are each rounded to the nearest unit). A Fold text, when given, must say for
  // every combo what Raise and Call leave, to four decimals; the first combo where it does not is
  // an error naming it.
  static RangeTextResult<RangeParams> BuildRange(std::string_view raise, std::string_view call,
                                                 std::optional<std::string_view> fold = std::nullopt);
  // Out-of-range marks from a text: a hand is marked when the text gives any of its combos a
  // weight above 0; every other hand is in range.
  static RangeTextResult<OutOfRangeMap> BuildOutOfRange(std::string_view text);
  // The marked hands as a range text, each at weight 1 (read back by BuildOutOfRange); empty
  // when no hand is marked.
  static std::string ExportOutOfRange(const OutOfRangeMap& flags, Form form = Form::kPerHand);

  // A stored range as the editor shows it once loaded: every hand of the chart in chart order,
  // every combo fresh, and the stored values written over them where hand, combo and action
  // fit. What has no place on the chart is left out. Flags the same way: a hand they do not name
  // is in range.
  static RangeParams OntoChart(const RangeParams& range);
  // The same, taking the range over when it already has the chart's shape (every hand in chart
  // order, every combo in order, every mix Fold, Call, Raise), as a range the editor saved has:
  // loading a slot then builds no second copy.
  static RangeParams OntoChart(RangeParams&& range);
  static OutOfRangeMap OntoChart(const OutOfRangeMap& flags);

  // The three action texts of a range, one line each: "Raise: ...", "Call: ...", "Fold: ...".
  static std::string ExportLines(const RangeParams& range, Form form = Form::kPerHand);

  // The name of the line of a slot text that lists the hands marked out of range.
  static constexpr std::string_view kOutOfRangeName = "Out of range";

  struct ActionTexts {
    std::optional<std::string> raise;
    std::optional<std::string> call;
    std::optional<std::string> fold;
    std::optional<std::string> outOfRange;
  };
  // Reads lines of the form "Name: text" (Raise, Call, Fold or Out of range, in any case; blank
  // lines are skipped); a text of one line without such a prefix is read as a Raise text. The
  // texts are returned as written, not yet read as ranges. An unknown or repeated name is an
  // error.
  static RangeTextResult<ActionTexts> ReadLines(std::string_view text);
};
