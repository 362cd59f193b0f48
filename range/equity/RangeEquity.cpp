#include "range/equity/RangeEquity.h"

#include "range/HandChart.h"

namespace {

using Floats = float __attribute__((vector_size(16)));

}  // namespace

RangeEquity::RangeEquity(std::shared_ptr<const EquityMatrix> matrix) : matrix_(std::move(matrix)) {}

void RangeEquity::SetVillain(const ComboWeights& villain) {
  constexpr int kLanes = 4;
  constexpr int kVectors = EquityMatrix::kStride / kLanes;
  alignas(16) std::array<float, EquityMatrix::kStride> weights{};
  std::copy(villain.begin(), villain.end(), weights.begin());
  const Floats* w = reinterpret_cast<const Floats*>(weights.data());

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
    // Floats are summed eight vectors at a time (two products a lane) and each partial sum is
    // added to a double, so rounding stays near float precision of one product: well below 1e-6
    // of the equity.
    const Floats* row = reinterpret_cast<const Floats*>(matrix_->Row(p));
    double sum = 0;
    int i = 0;
    for (; i + 8 <= kVectors; i += 8) {
      const Floats s0 = row[i] * w[i] + row[i + 1] * w[i + 1];
      const Floats s1 = row[i + 2] * w[i + 2] + row[i + 3] * w[i + 3];
      const Floats s2 = row[i + 4] * w[i + 4] + row[i + 5] * w[i + 5];
      const Floats s3 = row[i + 6] * w[i + 6] + row[i + 7] * w[i + 7];
      sum += static_cast<double>(s0[0]) + s0[1] + s0[2] + s0[3] + s1[0] + s1[1] + s1[2] + s1[3] + s2[0] +
             s2[1] + s2[2] + s2[3] + s3[0] + s3[1] + s3[2] + s3[3];
    }
    for (; i < kVectors; ++i) {
      const Floats s = row[i] * w[i];
      sum += static_cast<double>(s[0]) + s[1] + s[2] + s[3];
    }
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
