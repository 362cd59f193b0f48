#include "range/equity/RangeEquity.h"

#include "range/HandChart.h"

namespace {

using Floats = float __attribute__((vector_size(16)));
using Halves = float __attribute__((vector_size(8)));
using Doubles = double __attribute__((vector_size(16)));

}  // namespace

RangeEquity::RangeEquity(std::shared_ptr<const EquityMatrix> matrix) : matrix_(std::move(matrix)) {}

void RangeEquity::SetVillain(const ComboWeights& villain) {
  constexpr int kLanes = 4;
  constexpr int kVectors = EquityMatrix::kStride / kLanes;
  alignas(16) std::array<double, EquityMatrix::kStride> weightsD{};
  std::copy(villain.begin(), villain.end(), weightsD.begin());
  const Doubles* wd = reinterpret_cast<const Doubles*>(weightsD.data());

  // The villain weight holding each card: a hero combo faces all of the villain's weight but what
  // holds either of its cards (the combo holding both counted twice there, so added back).
  std::array<double, 52> byCard{};
  double total = 0;
  for (int q = 0; q < EquityMatrix::kCombos; ++q) {
    const auto [a, b] = EquityMatrix::Cards(q);
    byCard[static_cast<size_t>(a)] += villain[static_cast<size_t>(q)];
    byCard[static_cast<size_t>(b)] += villain[static_cast<size_t>(q)];
    total += villain[static_cast<size_t>(q)];
  }

  for (int p = 0; p < EquityMatrix::kCombos; ++p) {
    const auto [a, b] = EquityMatrix::Cards(p);
    faced_[static_cast<size_t>(p)] = total - byCard[static_cast<size_t>(a)] - byCard[static_cast<size_t>(b)] +
                                     villain[static_cast<size_t>(p)];
    // Each product of a count (below 2^22) and a float weight is exact in a double, and so are
    // sums of them far beyond a row's; the figure is then the exact value to double precision.
    const Floats* row = reinterpret_cast<const Floats*>(matrix_->Row(p));
    Doubles s0{}, s1{}, s2{}, s3{};
    for (int i = 0; i < kVectors; i += 2) {
      const Floats a = row[i], b = row[i + 1];
      s0 += __builtin_convertvector(Halves{a[0], a[1]}, Doubles) * wd[2 * i];
      s1 += __builtin_convertvector(Halves{a[2], a[3]}, Doubles) * wd[2 * i + 1];
      s2 += __builtin_convertvector(Halves{b[0], b[1]}, Doubles) * wd[2 * i + 2];
      s3 += __builtin_convertvector(Halves{b[2], b[3]}, Doubles) * wd[2 * i + 3];
    }
    const Doubles total2 = (s0 + s1) + (s2 + s3);
    const double sum = total2[0] + total2[1];
    halfBoards_[static_cast<size_t>(p)] = sum;
  }
}

RangeEquity::Figure RangeEquity::Of(const ComboWeights& hero) const {
  Figure figure;
  for (size_t p = 0; p < hero.size(); ++p) {
    if (hero[p] == 0) continue;
    figure.halfBoards += hero[p] * halfBoards_[p];
    figure.pairs += hero[p] * faced_[p];
  }
  return figure;
}

std::array<std::optional<double>, 169> RangeEquity::PerHand(const ComboWeights& hero) const {
  std::array<std::optional<double>, 169> out;
  for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
    const size_t first = static_cast<size_t>(RangeText::FirstCombo(cell));
    const size_t last =
        cell + 1 < HandChart::kHandCount ? static_cast<size_t>(RangeText::FirstCombo(cell + 1)) : hero.size();
    bool weighted = false;
    for (size_t p = first; p < last; ++p) weighted = weighted || hero[p] > 0;
    Figure figure;
    for (size_t p = first; p < last; ++p) {
      const double w = weighted ? hero[p] : 1.0;
      figure.halfBoards += w * halfBoards_[p];
      figure.pairs += w * faced_[p];
    }
    out[static_cast<size_t>(cell)] = figure.Equity();
  }
  return out;
}
