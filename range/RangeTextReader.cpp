// RangeText's reader: the items of a range text (pairs, hands, runs, single combos, weights),
// the lines of Raise, Call, Fold and Out of range, and the slot they make.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "range/HandChart.h"
#include "range/QuotedText.h"
#include "range/RangeText.h"
#include "range/RangeTextParts.h"
#include "range/WeightDecimal.h"

using namespace rangetext;

namespace {

// Reads one item of a text. Each step either consumes what it expects or leaves `reason` set.
class ItemReader {
 public:
  // The view is not copied, so the item's text must outlive the reader. Combos moves i_ forward
  // and never resets it, so one reader serves one call.
  explicit ItemReader(std::string_view body) : s_(body) {}

  // The combos the item names, in any order; nothing (with `reason`) for a bad item.
  std::optional<std::vector<int>> Combos(std::string& reason) {
    std::vector<int> combos;
    const std::optional<int> first = Rank();
    if (!first) return Fail(reason, "expected a rank (A K Q J T 9 ... 2)");
    // One character of lookahead picks the form: a suit letter right after the first rank means a
    // single combo such as "AsKs", while "AKs" has its second rank there.
    if (const std::optional<int> suit = Suit()) return ExactCombo(*first, *suit, reason);
    const auto hand = HandAfterRank(*first, reason);
    if (!hand) return std::nullopt;
    if (AtEnd()) {
      AddRun(*hand, *hand, combos);
      return combos;
    }
    const char sign = s_[i_++];
    // A + has to close the item. With text after it, as in "QQ+x", control falls through to the
    // check for - below and gets the reason given there.
    if (sign == '+' && AtEnd()) {
      // A pair runs up to aces; any other hand runs its second rank up to one below its first.
      Hand top = *hand;
      if (hand->kind == Kind::kPair) {
        // Index 0 is the ace, so "QQ+" becomes the run of indices 0 to 2: AA, KK and QQ.
        top.high = top.low = 0;
      } else {
        // A larger index is a lower rank, so high + 1 is the rank just under the first. For "A2s+"
        // that is index 1, and the run covers AKs down to A2s; "KQ+" gives KQ alone.
        top.low = hand->high + 1;
      }
      AddRun(*hand, top, combos);
      return combos;
    }
    // HandAfterRank has already consumed a valid s or o, so a letter here is a wrong or extra
    // suffix, as in "AKx", and gets its own reason.
    if (sign != '-') {
      const bool letter = (sign >= 'a' && sign <= 'z') || (sign >= 'A' && sign <= 'Z');
      return Fail(reason, letter ? "only s (suited) or o (offsuit) may follow the two ranks"
                                 : "expected + or - after the hand, or the end of the item");
    }
    const std::optional<int> rank = Rank();
    if (!rank) return Fail(reason, "expected a hand after -");
    const auto other = HandAfterRank(*rank, reason);
    if (!other) return std::nullopt;
    if (!AtEnd()) return Fail(reason, "unexpected text after the run");
    // kBoth matches only kBoth, so "AKs-AQ" is refused rather than guessing which suits the second
    // end means.
    if (hand->kind != other->kind)
      return Fail(reason, "a run joins two pairs, or two hands with the same suffix");
    // AddRun takes the gap from its first hand alone and relies on this check. "T9s-65s" passes
    // with gap 1 at both ends; "A5s-K3s" has gaps 9 and 10 and is refused.
    if (hand->kind != Kind::kPair && hand->high != other->high &&
        hand->low - hand->high != other->low - other->high)
      return Fail(reason, "a run keeps either the first rank or the gap between the ranks");
    AddRun(*hand, *other, combos);
    return combos;
  }

 private:
  // Holds high <= low as indices, with equality exactly for a pair. HandAfterRank sets this up,
  // and CellOfRanks and AddRun depend on it.
  struct Hand {
    int high;  // rank index of the higher card (0 is an ace)
    int low;
    Kind kind;
  };

  // Returning nullopt lets a caller set the reason and leave in one statement, whatever its
  // optional holds.
  static std::nullopt_t Fail(std::string& reason, const char* why) {
    reason = why;
    return std::nullopt;
  }

  bool AtEnd() const { return i_ == s_.size(); }

  std::optional<int> Rank() {
    // "10" is taken as T, so "109s" reads as T9s. Both digits are consumed together, and the
    // length test keeps the second read inside the view.
    if (i_ + 1 < s_.size() && s_[i_] == '1' && s_[i_ + 1] == '0') {
      i_ += 2;
      return HandChart::kRanks.find('T');
    }
    if (AtEnd()) return std::nullopt;
    const char c = s_[i_] >= 'a' && s_[i_] <= 'z' ? static_cast<char>(s_[i_] - 'a' + 'A') : s_[i_];
    const size_t rank = HandChart::kRanks.find(c);
    if (rank == std::string_view::npos) return std::nullopt;
    ++i_;
    return static_cast<int>(rank);
  }

  std::optional<int> Suit() {
    if (AtEnd()) return std::nullopt;
    for (int suit = 0; suit < 4; ++suit) {
      if (Lower(s_[i_]) == HandChart::kSuitLetters[static_cast<size_t>(suit)][0]) {
        // The position moves only on a match. Otherwise the character stays unread, which lets
        // HandAfterRank try it as the second rank after Combos has looked for a suit.
        ++i_;
        return suit;
      }
    }
    return std::nullopt;
  }

  // The second rank and the optional s/o after a first rank.
  std::optional<Hand> HandAfterRank(int first, std::string& reason) {
    const std::optional<int> second = Rank();
    if (!second) return Fail(reason, "expected a second rank");
    // Sorting the two indices makes "KA" the same hand as "AK". kBoth stands for a hand without a
    // suffix until a suffix or an equal rank replaces it.
    Hand hand{std::min(first, *second), std::max(first, *second), Kind::kBoth};
    // The '\0' matches neither suffix and avoids reading past the end when the item stops after
    // two ranks.
    const char suffix = AtEnd() ? '\0' : Lower(s_[i_]);
    if (suffix == 's' || suffix == 'o') {
      ++i_;
      if (hand.high == hand.low) return Fail(reason, "a pair has no s or o");
      hand.kind = suffix == 's' ? Kind::kSuited : Kind::kOffsuit;
    } else if (hand.high == hand.low) {
      hand.kind = Kind::kPair;
    }
    return hand;
  }

  // Reads the second card, works out which cell the two cards belong to, then searches that cell's
  // combos for the one with these suits. The result is a list of one index, so callers treat it
  // like any other item.
  std::optional<std::vector<int>> ExactCombo(int firstRank, int firstSuit, std::string& reason) {
    const std::optional<int> secondRank = Rank();
    const std::optional<int> secondSuit = secondRank ? Suit() : std::nullopt;
    if (!secondSuit) return Fail(reason, "expected a second card (rank and suit letter)");
    if (!AtEnd()) return Fail(reason, "a single combo takes no + or run");
    if (firstRank == *secondRank && firstSuit == *secondSuit) return Fail(reason, "the same card twice");
    // High card first; a pair's cards in suit order, as the chart names its combos.
    int highRank = firstRank, highSuit = firstSuit, lowRank = *secondRank, lowSuit = *secondSuit;
    // The search below compares suits by position, so the cards must be in the chart's order
    // first: "KhAs" is turned into As Kh here.
    if (lowRank < highRank || (lowRank == highRank && lowSuit < highSuit)) {
      std::swap(highRank, lowRank);
      std::swap(highSuit, lowSuit);
    }
    const Kind kind =
        highRank == lowRank ? Kind::kPair : (highSuit == lowSuit ? Kind::kSuited : Kind::kOffsuit);
    const int cell = CellOfRanks(highRank, lowRank, kind);
    const std::string_view type = HandTypeOf(cell);
    const char high = HandChart::kSuitLetters[static_cast<size_t>(highSuit)][0];
    const char low = HandChart::kSuitLetters[static_cast<size_t>(lowSuit)][0];
    for (int k = 0; k < ComboCountOf(cell); ++k) {
      const std::string_view suits = HandChart::ComboSuits(type, k);
      // A suit string of one letter covers both cards, so matching the high card's suit is enough;
      // reading suits[1] there would go out of bounds.
      if (suits[0] == high && (suits.size() == 1 || suits[1] == low))
        return std::vector<int>{RangeText::FirstCombo(cell) + k};
    }
    return Fail(reason, "not a combo of the chart");
  }

  // Appends the combo indices of one hand. A hand without a suffix is split in two, so "AK" gives
  // 4 suited and 12 offsuit combos. The split must come before CellOfRanks, which treats kBoth as
  // offsuit and would lose the suited half.
  static void AddHand(int high, int low, Kind kind, std::vector<int>& combos) {
    if (kind == Kind::kBoth) {
      AddHand(high, low, Kind::kSuited, combos);
      AddHand(high, low, Kind::kOffsuit, combos);
      return;
    }
    const int cell = CellOfRanks(high, low, kind);
    for (int k = 0; k < ComboCountOf(cell); ++k) combos.push_back(RangeText::FirstCombo(cell) + k);
  }

  // Every hand from `a` to `b` (either end first): pairs by rank, hands with one first rank by
  // their second, and otherwise hands of one gap by their first.
  static void AddRun(const Hand& a, const Hand& b, std::vector<int>& combos) {
    if (a.kind == Kind::kPair) {
      for (int r = std::min(a.high, b.high); r <= std::max(a.high, b.high); ++r)
        AddHand(r, r, a.kind, combos);
    } else if (a.high == b.high) {
      // A single hand passed as both ends also lands here, unless it is a pair, and takes one pass
      // of the loop.
      for (int r = std::min(a.low, b.low); r <= std::max(a.low, b.low); ++r)
        AddHand(a.high, r, a.kind, combos);
    } else {
      // Combos has checked that both ends share this gap. For "T9s-65s" the gap is 1 and r goes
      // from 4 to 8: T9s, 98s, 87s, 76s, 65s. The second rank stays in the chart because it never
      // passes that of the lower end.
      const int gap = a.low - a.high;
      for (int r = std::min(a.high, b.high); r <= std::max(a.high, b.high); ++r)
        AddHand(r, r + gap, a.kind, combos);
    }
  }

  std::string_view s_;
  size_t i_ = 0;
};

// Splits the text at separators and applies the items from left to right. Combos no item names
// stay at 0, so an empty text is a valid range of zeros. The first bad item ends the reading with
// an error and no value. Weights stay in exact units so that BuildRange can add them before any
// rounding.
RangeTextResult<ExactWeights> ImportExact(std::string_view text) {
  RangeTextResult<ExactWeights> result;
  text = WithoutByteOrderMark(text);
  ExactWeights weights{};
  size_t i = 0;
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    const std::string_view item = text.substr(start, i - start);
    const size_t colon = item.find(':');
    int64_t weight = WeightDecimal::kExactOne;
    std::string reason;
    if (colon != std::string_view::npos) {
      const std::optional<int64_t> read = WeightDecimal::ReadExact(item.substr(colon + 1));
      if (!read) reason = "the weight after : must be a plain decimal from 0 to 1";
      // The 0 is never stored: a failed read has set the reason, which leaves combos empty and
      // returns the error below.
      weight = read.value_or(0);
    }
    std::optional<std::vector<int>> combos;
    // Without a colon, substr(0, npos) takes the whole item. A bad weight skips the hand, so its
    // reason wins when both halves are wrong.
    if (reason.empty()) combos = ItemReader(item.substr(0, colon)).Combos(reason);
    if (!combos) {
      // The position counts from 1, in the text after any byte order mark.
      result.error = {.action = {}, .item = std::string(item), .position = start + 1, .reason = reason};
      return result;
    }
    // A later item overwrites an earlier one: "QQ+,KK:0.5" leaves AA and QQ at 1 and KK at 0.5.
    for (int combo : *combos) weights[static_cast<size_t>(combo)] = weight;
  }
  result.value = weights;
  return result;
}

}  // namespace

RangeTextResult<ComboWeights> RangeText::Import(std::string_view text) {
  RangeTextResult<ComboWeights> result;
  RangeTextResult<ExactWeights> exact = ImportExact(text);
  if (!exact) {
    result.error = std::move(exact.error);
    return result;
  }
  ComboWeights weights;
  for (size_t k = 0; k < weights.size(); ++k)
    weights[k] = WeightDecimal::FromUnits(WeightDecimal::UnitsOfExact((*exact)[k]));
  result.value = weights;
  return result;
}

// Reads the texts first, then checks and fills the range combo by combo. The first failure returns
// an error and no range. Without a Fold text, Fold is simply what Raise and Call leave.
RangeTextResult<RangeParams> RangeText::BuildRange(std::string_view raise, std::string_view call,
                                                   std::optional<std::string_view> fold) {
  RangeTextResult<RangeParams> result;
  const std::string_view names[] = {HandChart::kRaise, HandChart::kCall, HandChart::kFold};
  const std::string_view texts[] = {raise, call, fold.value_or("")};
  std::array<ExactWeights, 3> exact;
  // Without a Fold text exact[2] is never filled, so the check further down must test `fold`
  // before reading it.
  for (size_t action = 0; action < (fold ? 3u : 2u); ++action) {
    RangeTextResult<ExactWeights> read = ImportExact(texts[action]);
    if (!read) {
      result.error = std::move(read.error);
      result.error.action = names[action];
      return result;
    }
    exact[action] = *read;
  }
  constexpr int64_t kOne = WeightDecimal::kExactOne;
  RangeParams range = HandChart::FreshRange();
  int cell = 0;
  for (auto& [hand, combos] : range) {
    // The cell comes from the place in the loop, not from the hand's name, so the range has to
    // iterate in chart order. After the increment, the messages below need cell - 1.
    const int first = FirstCombo(cell++);
    for (auto& [combo, mix] : combos) {
      const size_t k = static_cast<size_t>(first + combo);
      const int64_t r = exact[0][k], c = exact[1][k];
      // Compared in exact units, so an excess too small to survive rounding is still refused.
      if (r + c > kOne) {
        result.error.item = ComboName(cell - 1, combo);
        result.error.reason = "Raise " + WeightDecimal::ExactText(r) + " and Call " +
                              WeightDecimal::ExactText(c) + " add up to more than 1";
        return result;
      }
      // What is kept is rounded to units, Raise and the sum of Raise and Call each to the nearest:
      // the kept Raise, Call and Fold then add up to exactly 1 and none of them falls below 0.
      const int32_t raiseUnits = WeightDecimal::UnitsOfExact(r);
      // If 1 were 100 units, Raise 33.5 and Call 66.5 would round up separately to 34 and 67,
      // which is 101. Rounding the sum gives 100, and Call becomes 100 - 34 = 66.
      const int32_t playedUnits = WeightDecimal::UnitsOfExact(r + c);
      // A Fold text must say what Raise and Call leave, to the precision weights are kept at.
      if (fold && WeightDecimal::UnitsOfExact(exact[2][k]) != WeightDecimal::UnitsOfExact(kOne - r - c)) {
        result.error.action = HandChart::kFold;
        result.error.item = ComboName(cell - 1, combo);
        result.error.reason = "Fold " + WeightDecimal::ExactText(exact[2][k]) +
                              " is not 1 - Raise - Call = " + WeightDecimal::ExactText(kOne - r - c);
        return result;
      }
      mix.Set(HandChart::kFold, WeightDecimal::FromUnits(WeightDecimal::kOne - playedUnits));
      mix.Set(HandChart::kCall, WeightDecimal::FromUnits(playedUnits - raiseUnits));
      mix.Set(HandChart::kRaise, WeightDecimal::FromUnits(raiseUnits));
    }
  }
  result.value = std::move(range);
  return result;
}

// Marks are kept per hand, not per combo, so one combo with a weight above 0 marks its whole hand.
// The size of the weight does not matter.
RangeTextResult<OutOfRangeMap> RangeText::BuildOutOfRange(std::string_view text) {
  RangeTextResult<OutOfRangeMap> result;
  RangeTextResult<ExactWeights> weights = ImportExact(text);
  if (!weights) {
    result.error = weights.error;
    return result;
  }
  OutOfRangeMap flags = HandChart::FreshOutOfRange();
  int cell = 0;
  for (auto& [hand, flag] : flags) {
    // `begin` must be taken before cell++ in the next statement. As in BuildRange, the map has to
    // iterate in chart order.
    const auto begin = weights->begin() + FirstCombo(cell);
    flag = std::any_of(begin, begin + ComboCountOf(cell++), [](int64_t w) { return w > 0; });
  }
  result.value = std::move(flags);
  return result;
}

// Labelled lines fill their slots; others are gathered and judged after the loop, when the number
// of filled lines is known.
RangeTextResult<RangeText::ActionTexts> RangeText::ReadLines(std::string_view text) {
  RangeTextResult<ActionTexts> result;
  text = WithoutByteOrderMark(text);
  ActionTexts texts;
  std::vector<std::string_view> plain;
  size_t lineNumber = 0;
  size_t lines = 0;
  // The <= gives an empty text one pass with a blank line. After the last line start is size + 1,
  // which ends the loop.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Blank lines count here, so the number matches what an editor shows, but not in `lines`.
    ++lineNumber;
    if (line.empty()) continue;
    ++lines;
    const size_t colon = line.find(':');
    const std::string_view name = colon == std::string_view::npos ? line : Trim(line.substr(0, colon));
    std::optional<std::string>* slot = nullptr;
    if (EqualsIgnoringCase(name, HandChart::kRaise)) slot = &texts.raise;
    if (EqualsIgnoringCase(name, HandChart::kCall)) slot = &texts.call;
    if (EqualsIgnoringCase(name, HandChart::kFold)) slot = &texts.fold;
    if (EqualsIgnoringCase(name, kOutOfRangeName)) slot = &texts.outOfRange;
    // A colon alone does not make a label: in "AA:0.5,KK" the name would be "AA", which matches no
    // slot, so the line is plain.
    if (!slot || colon == std::string_view::npos) {
      plain.push_back(line);
      continue;
    }
    // An empty text after the label also fills the slot. "Fold:" with nothing after it therefore
    // differs from no Fold line: BuildRange then demands that Raise and Call add up to 1.
    if (slot->has_value()) {
      result.error.reason =
          "line " + std::to_string(lineNumber) + " gives the " + QuotedText::Of(name) + " text a second time";
      return result;
    }
    *slot = std::string(Trim(line.substr(colon + 1)));
  }
  if (!plain.empty()) {
    if (lines > 1) {
      result.error.item = std::string(plain.front());
      result.error.reason =
          "a text of several lines needs \"Raise:\", \"Call:\", \"Fold:\" or \"Out of range:\" before each";
      return result;
    }
    // A lone line without a label is taken as the Raise text.
    texts.raise = std::string(plain.front());
  }
  result.value = std::move(texts);
  return result;
}
