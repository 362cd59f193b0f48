#include "range/RangeText.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "range/HandChart.h"
#include "range/QuotedText.h"
#include "range/WeightDecimal.h"

namespace {

constexpr int kRows = HandChart::kRows;

// The first combo of every cell in a ComboWeights, and one past the last at index 169.
const std::array<int, HandChart::kHandCount + 1>& FirstCombos() {
  static const auto table = [] {
    std::array<int, HandChart::kHandCount + 1> first{};
    int next = 0;
    for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
      first[static_cast<size_t>(cell)] = next;
      next += HandChart::ComboCount(HandChart::HandType(HandChart::HandAt(cell / kRows, cell % kRows)));
    }
    first[HandChart::kHandCount] = next;
    return first;
  }();
  return table;
}

int ComboCountOf(int cell) {
  const auto& first = FirstCombos();
  return first[static_cast<size_t>(cell) + 1] - first[static_cast<size_t>(cell)];
}

std::string_view HandTypeOf(int cell) {
  return HandChart::HandType(HandChart::HandAt(cell / kRows, cell % kRows));
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Hand kinds of an item: a pair, suited, offsuit, or both of the last two (an item without s/o).
enum class Kind { kPair, kSuited, kOffsuit, kBoth };

// The cell of the hand with rank indices `high` < `low` (or equal for a pair).
int CellOfRanks(int high, int low, Kind kind) {
  if (kind == Kind::kPair) return high * kRows + high;
  if (kind == Kind::kSuited) return high * kRows + low;
  return low * kRows + high;
}

// Weights are written at the precision they are kept at (WeightDecimal): the shortest plain
// decimal of the nearest unit; plain, because the tools these texts go to do not all read
// exponents.
std::string FormatWeight(float weight) { return WeightDecimal::Text(WeightDecimal::ToUnits(weight)); }

// The weights rounded to what the text can say, so that combos whose weights differ only
// beyond it are written alike.
ComboWeights RoundedWeights(const ComboWeights& weights) {
  ComboWeights rounded;
  for (size_t k = 0; k < weights.size(); ++k) rounded[k] = WeightDecimal::Rounded(weights[k]);
  return rounded;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A text saved by an editor that marks UTF-8 files begins with the byte order mark; it is not
// part of the range.
std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// Every combo's weight as the text says it, exactly (WeightDecimal's exact units).
using ExactWeights = std::array<int64_t, RangeText::kComboCount>;

void AppendItem(std::string& out, std::string_view item, float weight) {
  if (!out.empty()) out += ',';
  out += item;
  if (weight != 1.0f) {
    out += ':';
    out += FormatWeight(weight);
  }
}

// Reads one item of a text. Each step either consumes what it expects or leaves `reason` set.
class ItemReader {
 public:
  explicit ItemReader(std::string_view body) : s_(body) {}

  // The combos the item names, in any order; nothing (with `reason`) for a bad item.
  std::optional<std::vector<int>> Combos(std::string& reason) {
    std::vector<int> combos;
    const std::optional<int> first = Rank();
    if (!first) return Fail(reason, "expected a rank (A K Q J T 9 ... 2)");
    if (const std::optional<int> suit = Suit()) return ExactCombo(*first, *suit, reason);
    const auto hand = HandAfterRank(*first, reason);
    if (!hand) return std::nullopt;
    if (AtEnd()) {
      AddRun(*hand, *hand, combos);
      return combos;
    }
    const char sign = s_[i_++];
    if (sign == '+' && AtEnd()) {
      // A pair runs up to aces; any other hand runs its second rank up to one below its first.
      Hand top = *hand;
      if (hand->kind == Kind::kPair) {
        top.high = top.low = 0;
      } else {
        top.low = hand->high + 1;
      }
      AddRun(*hand, top, combos);
      return combos;
    }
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
    if (hand->kind != other->kind)
      return Fail(reason, "a run joins two pairs, or two hands with the same suffix");
    if (hand->kind != Kind::kPair && hand->high != other->high &&
        hand->low - hand->high != other->low - other->high)
      return Fail(reason, "a run keeps either the first rank or the gap between the ranks");
    AddRun(*hand, *other, combos);
    return combos;
  }

 private:
  struct Hand {
    int high;  // rank index of the higher card (0 is an ace)
    int low;
    Kind kind;
  };

  static std::nullopt_t Fail(std::string& reason, const char* why) {
    reason = why;
    return std::nullopt;
  }

  bool AtEnd() const { return i_ == s_.size(); }

  std::optional<int> Rank() {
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
    Hand hand{std::min(first, *second), std::max(first, *second), Kind::kBoth};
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

  std::optional<std::vector<int>> ExactCombo(int firstRank, int firstSuit, std::string& reason) {
    const std::optional<int> secondRank = Rank();
    const std::optional<int> secondSuit = secondRank ? Suit() : std::nullopt;
    if (!secondSuit) return Fail(reason, "expected a second card (rank and suit letter)");
    if (!AtEnd()) return Fail(reason, "a single combo takes no + or run");
    if (firstRank == *secondRank && firstSuit == *secondSuit) return Fail(reason, "the same card twice");
    // High card first; a pair's cards in suit order, as the chart names its combos.
    int highRank = firstRank, highSuit = firstSuit, lowRank = *secondRank, lowSuit = *secondSuit;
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
      if (suits[0] == high && (suits.size() == 1 || suits[1] == low))
        return std::vector<int>{RangeText::FirstCombo(cell) + k};
    }
    return Fail(reason, "not a combo of the chart");
  }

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
      for (int r = std::min(a.low, b.low); r <= std::max(a.low, b.low); ++r)
        AddHand(a.high, r, a.kind, combos);
    } else {
      const int gap = a.low - a.high;
      for (int r = std::min(a.high, b.high); r <= std::max(a.high, b.high); ++r)
        AddHand(r, r + gap, a.kind, combos);
    }
  }

  std::string_view s_;
  size_t i_ = 0;
};

// The compact form's pieces, each with the place it sorts to: pairs, then suited hands, then
// offsuit hands by their higher and then their lower card, then single combos in chart order.
struct CompactItem {
  int order;
  std::string text;
};

class CompactWriter {
 public:
  explicit CompactWriter(const ComboWeights& weights) {
    for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
      const int first = RangeText::FirstCombo(cell);
      const int n = ComboCountOf(cell);
      const auto begin = weights.begin() + first;
      const float w = *begin;
      const bool same = std::all_of(begin, begin + n, [w](float x) { return x == w; });
      if (same) {
        uniform_[static_cast<size_t>(cell)] = w != 0.0f ? std::optional<float>(w) : std::nullopt;
        continue;
      }
      for (int k = 0; k < n; ++k) {
        const float x = weights[static_cast<size_t>(first + k)];
        if (x == 0.0f) continue;
        std::string item;
        AppendItem(item, RangeText::ComboName(cell, k), x);
        items_.push_back({3 * kHandOrder + cell, std::move(item)});
      }
    }
  }

  std::string Write() {
    WritePairs();
    WriteKind(Kind::kSuited, kHandOrder);
    WriteKind(Kind::kOffsuit, 2 * kHandOrder);
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    std::string out;
    for (const CompactItem& item : items_) {
      if (!out.empty()) out += ',';
      out += item.text;
    }
    return out;
  }

 private:
  static constexpr int kHandOrder = 1000;

  static std::string Name(int high, int low, Kind kind) {
    std::string name{HandChart::kRanks[static_cast<size_t>(high)],
                     HandChart::kRanks[static_cast<size_t>(low)]};
    if (kind == Kind::kSuited) name += 's';
    if (kind == Kind::kOffsuit) name += 'o';
    return name;
  }

  std::optional<float> Weight(int high, int low, Kind kind) const {
    const int cell = CellOfRanks(high, low, kind);
    if (covered_[static_cast<size_t>(cell)]) return std::nullopt;
    return uniform_[static_cast<size_t>(cell)];
  }

  void Add(int order, const std::string& text, float weight, std::vector<int> cells) {
    std::string item;
    AppendItem(item, text, weight);
    items_.push_back({order, std::move(item)});
    for (int cell : cells) covered_[static_cast<size_t>(cell)] = true;
  }

  // Runs of equal weight down the pairs: "QQ+" from aces, "99-66" below them, or one pair.
  void WritePairs() {
    for (int r = 0; r < kRows;) {
      const std::optional<float> w = Weight(r, r, Kind::kPair);
      if (!w) {
        ++r;
        continue;
      }
      int end = r + 1;
      while (end < kRows && Weight(end, end, Kind::kPair) == w) ++end;
      std::vector<int> cells;
      for (int k = r; k < end; ++k) cells.push_back(CellOfRanks(k, k, Kind::kPair));
      const std::string last = Name(end - 1, end - 1, Kind::kPair);
      std::string text = end - r == 1 ? last : (r == 0 ? last + "+" : Name(r, r, Kind::kPair) + "-" + last);
      Add(r, text, *w, std::move(cells));
      r = end;
    }
  }

  // The cells of the run of hands from (high, low) stepping by (dHigh, dLow) while the weight
  // stays `w`.
  std::vector<int> Run(int high, int low, int dHigh, int dLow, Kind kind, float w) const {
    std::vector<int> cells;
    while (high < kRows && low < kRows && Weight(high, low, kind) == w) {
      cells.push_back(CellOfRanks(high, low, kind));
      high += dHigh, low += dLow;
    }
    return cells;
  }

  // Suited or offsuit hands: first the runs that reach up to the highest second rank ("A2s+"),
  // then other runs under one first rank ("K9s-K6s"), then runs of one gap ("T9s-65s"), then
  // what is left one hand at a time.
  void WriteKind(Kind kind, int order) {
    for (int high = 0; high + 1 < kRows; ++high) {
      const std::optional<float> w = Weight(high, high + 1, kind);
      if (!w) continue;
      std::vector<int> cells = Run(high, high + 1, 0, 1, kind, *w);
      if (cells.size() < 2) continue;
      const int lowest = high + static_cast<int>(cells.size());
      Add(order + high * kRows + high + 1, Name(high, lowest, kind) + "+", *w, std::move(cells));
    }
    for (int high = 0; high + 1 < kRows; ++high) {
      for (int low = high + 1; low < kRows; ++low) {
        const std::optional<float> w = Weight(high, low, kind);
        if (!w) continue;
        std::vector<int> cells = Run(high, low, 0, 1, kind, *w);
        if (cells.size() < 2) continue;
        const int last = low + static_cast<int>(cells.size()) - 1;
        Add(order + high * kRows + low, Name(high, low, kind) + "-" + Name(high, last, kind), *w,
            std::move(cells));
      }
    }
    for (int gap = 1; gap < kRows; ++gap) {
      for (int high = 0; high + gap < kRows; ++high) {
        const std::optional<float> w = Weight(high, high + gap, kind);
        if (!w) continue;
        std::vector<int> cells = Run(high, high + gap, 1, 1, kind, *w);
        if (cells.size() < 2) continue;
        const int last = high + static_cast<int>(cells.size()) - 1;
        Add(order + high * kRows + high + gap,
            Name(high, high + gap, kind) + "-" + Name(last, last + gap, kind), *w, std::move(cells));
      }
    }
    for (int high = 0; high + 1 < kRows; ++high) {
      for (int low = high + 1; low < kRows; ++low) {
        if (const std::optional<float> w = Weight(high, low, kind))
          Add(order + high * kRows + low, Name(high, low, kind), *w, {CellOfRanks(high, low, kind)});
      }
    }
  }

  std::array<std::optional<float>, HandChart::kHandCount> uniform_{};
  std::array<bool, HandChart::kHandCount> covered_{};
  std::vector<CompactItem> items_;
};

}  // namespace

std::string RangeTextError::Message(std::size_t longest) const {
  std::string out;
  if (!action.empty()) out += action + " text: ";
  if (!item.empty()) {
    out += QuotedText::Quoted(item, longest);
    if (position > 0) out += " at character " + std::to_string(position);
    out += ": ";
  }
  out += reason;
  return out;
}

int RangeText::FirstCombo(int cell) { return FirstCombos()[static_cast<size_t>(cell)]; }

std::optional<int> RangeText::CellOf(std::string_view hand) {
  if (hand.size() < 2 || hand.size() > 3) return std::nullopt;
  const size_t high = HandChart::kRanks.find(hand[0]);
  const size_t low = HandChart::kRanks.find(hand[1]);
  if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
  const int h = static_cast<int>(high), l = static_cast<int>(low);
  if (hand.size() == 2) return h == l ? std::optional<int>(CellOfRanks(h, h, Kind::kPair)) : std::nullopt;
  if (h >= l || (hand[2] != 's' && hand[2] != 'o')) return std::nullopt;
  return CellOfRanks(h, l, hand[2] == 's' ? Kind::kSuited : Kind::kOffsuit);
}

std::string RangeText::ComboName(int cell, int combo) {
  const std::string& hand = HandChart::HandAt(cell / kRows, cell % kRows);
  const std::string_view suits = HandChart::ComboSuits(HandChart::HandType(hand), combo);
  return {hand[0], suits[0], hand[1], suits.size() > 1 ? suits[1] : suits[0]};
}

ComboWeights RangeText::WeightsOf(const RangeParams& range, std::string_view action) {
  ComboWeights weights{};
  for (const auto& [hand, combos] : range) {
    const std::optional<int> cell = CellOf(hand);
    if (!cell) continue;
    const int first = FirstCombo(*cell);
    const int n = ComboCountOf(*cell);
    for (const auto& [combo, mix] : combos) {
      if (combo < 0 || combo >= n) continue;
      const float* frequency = mix.Find(action);
      weights[static_cast<size_t>(first + combo)] = frequency ? *frequency : 0.0f;
    }
  }
  return weights;
}

std::string RangeText::Export(const ComboWeights& exact, Form form) {
  const ComboWeights weights = RoundedWeights(exact);
  if (form == Form::kCompact) return CompactWriter(weights).Write();
  std::string out;
  out.reserve(4096);
  for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
    const auto begin = weights.begin() + FirstCombo(cell);
    const int n = ComboCountOf(cell);
    const float w = *begin;
    if (std::all_of(begin, begin + n, [w](float x) { return x == w; })) {
      if (w != 0.0f) AppendItem(out, HandChart::HandAt(cell / kRows, cell % kRows), w);
      continue;
    }
    for (int k = 0; k < n; ++k) {
      if (begin[k] != 0.0f) AppendItem(out, ComboName(cell, k), begin[k]);
    }
  }
  return out;
}

std::array<ComboWeights, 3> RangeText::SlotWeights(const RangeParams& range) {
  const ComboWeights raise = WeightsOf(range, HandChart::kRaise);
  const ComboWeights call = WeightsOf(range, HandChart::kCall);
  std::array<ComboWeights, 3> kept;
  for (size_t k = 0; k < raise.size(); ++k) {
    // Rounded as BuildRange rounds what it reads, so that the lines read back to these weights.
    const int32_t raiseUnits = WeightDecimal::ToUnits(raise[k]);
    const int32_t playedUnits =
        WeightDecimal::ToUnits(static_cast<double>(raise[k]) + static_cast<double>(call[k]));
    kept[0][k] = WeightDecimal::FromUnits(raiseUnits);
    kept[1][k] = WeightDecimal::FromUnits(playedUnits - raiseUnits);
    kept[2][k] = WeightDecimal::FromUnits(std::max(WeightDecimal::kOne - playedUnits, 0));
  }
  return kept;
}

std::string RangeText::Export(const RangeParams& range, std::string_view action, Form form) {
  // Raise is its own weight rounded, which Export does anyway; Call and Fold depend on Raise.
  if (action == HandChart::kRaise) return Export(WeightsOf(range, action), form);
  for (size_t i = 0; i < HandChart::kActionNames.size(); ++i) {
    if (action == HandChart::kActionNames[i]) return Export(SlotWeights(range)[i], form);
  }
  return Export(WeightsOf(range, action), form);
}

namespace {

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
      weight = read.value_or(0);
    }
    std::optional<std::vector<int>> combos;
    if (reason.empty()) combos = ItemReader(item.substr(0, colon)).Combos(reason);
    if (!combos) {
      result.error = {.action = {}, .item = std::string(item), .position = start + 1, .reason = reason};
      return result;
    }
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

double RangeText::WeightedCombos(const ComboWeights& weights) {
  double sum = 0.0;
  for (float w : weights) sum += w;
  return sum;
}

double RangeText::WeightedCombos(const RangeParams& range, std::string_view action) {
  return WeightedCombos(WeightsOf(range, action));
}

RangeTextResult<RangeParams> RangeText::BuildRange(std::string_view raise, std::string_view call,
                                                   std::optional<std::string_view> fold) {
  RangeTextResult<RangeParams> result;
  const std::string_view names[] = {HandChart::kRaise, HandChart::kCall, HandChart::kFold};
  const std::string_view texts[] = {raise, call, fold.value_or("")};
  std::array<ExactWeights, 3> exact;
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
    const int first = FirstCombo(cell++);
    for (auto& [combo, mix] : combos) {
      const size_t k = static_cast<size_t>(first + combo);
      const int64_t r = exact[0][k], c = exact[1][k];
      if (r + c > kOne) {
        result.error.item = ComboName(cell - 1, combo);
        result.error.reason = "Raise " + WeightDecimal::ExactText(r) + " and Call " +
                              WeightDecimal::ExactText(c) + " add up to more than 1";
        return result;
      }
      // What is kept is rounded to units, Raise and the sum of Raise and Call each to the nearest:
      // the kept Raise, Call and Fold then add up to exactly 1 and none of them falls below 0.
      const int32_t raiseUnits = WeightDecimal::UnitsOfExact(r);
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
    const auto begin = weights->begin() + FirstCombo(cell);
    flag = std::any_of(begin, begin + ComboCountOf(cell++), [](int64_t w) { return w > 0; });
  }
  result.value = std::move(flags);
  return result;
}

std::string RangeText::ExportOutOfRange(const OutOfRangeMap& flags, Form form) {
  ComboWeights marked{};
  for (const auto& [hand, flag] : flags) {
    const std::optional<int> cell = CellOf(hand);
    if (!cell || !flag) continue;
    const auto begin = marked.begin() + FirstCombo(*cell);
    std::fill(begin, begin + ComboCountOf(*cell), 1.0f);
  }
  return Export(marked, form);
}

RangeParams RangeText::OntoChart(const RangeParams& range) {
  RangeParams shown = HandChart::FreshRange();
  for (const auto& [hand, combos] : range) {
    ComboParams* target = shown.Find(hand);
    if (!target) continue;
    for (const auto& [combo, mix] : combos) {
      ActionMix* targetMix = target->Find(combo);
      if (!targetMix) continue;
      for (const auto& [action, value] : mix) {
        if (float* frequency = targetMix->Find(action)) *frequency = value;
      }
    }
  }
  return shown;
}

OutOfRangeMap RangeText::OntoChart(const OutOfRangeMap& flags) {
  OutOfRangeMap shown = HandChart::FreshOutOfRange();
  for (const auto& [hand, flag] : flags) {
    if (bool* target = shown.Find(hand)) *target = flag;
  }
  return shown;
}

std::string RangeText::ExportLines(const RangeParams& range, Form form) {
  std::string out;
  const std::array<ComboWeights, 3> weights = SlotWeights(range);
  for (size_t i = 0; i < HandChart::kActionNames.size(); ++i) {
    out += HandChart::kActionNames[i];
    out += ':';
    const std::string text = Export(weights[i], form);
    if (!text.empty()) out += ' ' + text;
    out += '\n';
  }
  return out;
}

RangeTextResult<RangeText::ActionTexts> RangeText::ReadLines(std::string_view text) {
  RangeTextResult<ActionTexts> result;
  text = WithoutByteOrderMark(text);
  ActionTexts texts;
  std::vector<std::string_view> plain;
  size_t lineNumber = 0;
  size_t lines = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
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
    if (!slot || colon == std::string_view::npos) {
      plain.push_back(line);
      continue;
    }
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
    texts.raise = std::string(plain.front());
  }
  result.value = std::move(texts);
  return result;
}
