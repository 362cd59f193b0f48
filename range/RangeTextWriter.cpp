// RangeText's writer: texts in chart order or in the compact form players write (QQ+, A2s+,
// T9s-65s), at the precision weights are kept at.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "range/HandChart.h"
#include "range/RangeText.h"
#include "range/RangeTextParts.h"
#include "range/WeightDecimal.h"

using namespace rangetext;

namespace {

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

void AppendItem(std::string& out, std::string_view item, float weight) {
  if (!out.empty()) out += ',';
  out += item;
  if (weight != 1.0f) {
    out += ':';
    out += FormatWeight(weight);
  }
}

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

std::string RangeText::Export(const RangeParams& range, std::string_view action, Form form) {
  // Raise is its own weight rounded, which Export does anyway; Call and Fold depend on Raise.
  if (action == HandChart::kRaise) return Export(WeightsOf(range, action), form);
  for (size_t i = 0; i < HandChart::kActionNames.size(); ++i) {
    if (action == HandChart::kActionNames[i]) return Export(SlotWeights(range)[i], form);
  }
  return Export(WeightsOf(range, action), form);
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
