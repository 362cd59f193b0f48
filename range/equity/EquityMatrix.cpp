/*
 * Expands the table's per-class counts into a full combo-by-combo grid. Load reads the table and
 * hands it to the constructor, which renumbers both combos for MatchupClasses and looks up the
 * count of their class.
 */
#include "range/equity/EquityMatrix.h"

#include <cassert>

#include "range/HandChart.h"
#include "range/equity/EquityTable.h"
#include "range/equity/MatchupClasses.h"
#include "range/equity/MatchupCount.h"

namespace {

// Position in a ComboWeights to the combo number MatchupClasses uses.
const std::array<uint16_t, RangeText::kComboCount>& ClassCombos() {
  // Built on the first call, then reused. FirstCombo gives where a cell starts and k the place
  // within it.
  static const auto combos = [] {
    std::array<uint16_t, RangeText::kComboCount> out{};
    for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
      const auto& hand = MatchupClasses::HandCombos(cell);
      for (size_t k = 0; k < hand.size(); ++k)
        out[static_cast<size_t>(RangeText::FirstCombo(cell)) + k] = static_cast<uint16_t>(hand[k]);
    }
    return out;
  }();
  return combos;
}

}  // namespace

std::pair<int, int> EquityMatrix::Cards(int combo) {
  return MatchupClasses::ComboCards(ClassCombos()[static_cast<size_t>(combo)]);
}

EquityMatrix::EquityMatrix(const EquityTable& table) : values_(static_cast<size_t>(kCombos) * kStride, 0.0f) {
  const MatchupClasses& classes = MatchupClasses::Instance();
  const auto& combos = ClassCombos();
  const std::vector<uint32_t>& counts = table.HalfBoards();
  assert(counts.size() == MatchupClasses::kClassCount);
  const auto& permuted = classes.PermutedCombo();
  const auto& index = classes.ClassIndex();
  for (int p = 0; p < kCombos; ++p) {
    const int hero = combos[static_cast<size_t>(p)];
    // The hero's permutation is applied to the opposing combo too, so the lookup needs only the
    // hero's hand.
    const auto& moved = permuted[classes.HeroPermutation()[static_cast<size_t>(hero)]];
    const auto& codes = index[static_cast<size_t>(MatchupClasses::HandOf(hero))];
    float* row = values_.data() + static_cast<size_t>(p) * kStride;
    for (int q = 0; q < kCombos; ++q) {
      const int32_t code = codes[moved[combos[static_cast<size_t>(q)]]];
      // A negative code has no count to look up; the entry keeps its initial 0.
      if (code < 0) continue;
      const uint32_t stored = counts[static_cast<size_t>(code >> 1)];
      // The low bit means the count is stored from the other side, so it is subtracted from the
      // total: 3,424,608 - 2,000,000 gives 1,424,608.
      row[q] = static_cast<float>((code & 1) ? 2 * MatchupCount::kBoards - stored : stored);
    }
  }
}

std::shared_ptr<const EquityMatrix> EquityMatrix::Load(const std::string& path, std::string& error) {
  const std::optional<EquityTable> table = EquityTable::Load(path, error);
  if (!table) return nullptr;
  return std::make_shared<const EquityMatrix>(*table);
}
