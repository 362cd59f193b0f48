// Equity on the packaged exact table, as the editor uses it: the table read, checked and expanded
// into the matrix; the pass over the matrix when the villain changes; the figure after a stroke on
// the hero's range (the painted range changes every iteration); the 169-hand map from scratch.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "range/RangeText.h"
#include "range/equity/EquityMatrix.h"
#include "range/equity/EquityTable.h"
#include "range/equity/RangeEquity.h"

namespace {

std::vector<uint8_t> TableBytes() {
  std::ifstream in(RB_TABLE_PATH, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::shared_ptr<const EquityMatrix> Matrix() {
  static const auto matrix = [] {
    std::string error;
    auto table = EquityTable::Parse(TableBytes(), error);
    if (!table) std::abort();
    return std::make_shared<const EquityMatrix>(*table);
  }();
  return matrix;
}

ComboWeights Range(std::string_view text) { return *RangeText::Import(text); }

// A realistic opening range for the hero and a three-bet range for the villain, mixed weights.
const char* kHero = "22+,A2s+,K5s+,Q8s+,J8s+,T8s+,97s+,86s+,75s+,65s,54s,ATo+,KTo+,QTo+,JTo,A5o:0.5,K9s:0.25";
const char* kVillain = "TT+,AQs+,AKo,A5s:0.5,A4s:0.5,KQs:0.5,99:0.25";

// File bytes to a matrix ready for sums: what the first use of equity waits for.
void BM_LoadAndExpandTable(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = TableBytes();
    std::string error;
    auto table = EquityTable::Parse(bytes, error);
    EquityMatrix matrix(*table);
    benchmark::DoNotOptimize(matrix.Row(0));
  }
}
BENCHMARK(BM_LoadAndExpandTable)->Unit(benchmark::kMillisecond);

// A new villain range: one pass over the whole matrix.
void BM_SetVillain(benchmark::State& state) {
  RangeEquity equity(Matrix());
  ComboWeights villain = Range(kVillain);
  int n = 0;
  for (auto _ : state) {
    villain[static_cast<size_t>(n++ % 1326)] = 0.5f;
    equity.SetVillain(villain);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetVillain)->Unit(benchmark::kMicrosecond);

// After a stroke: the hero's range changed (a swipe over a few hands), the villain did not.
void BM_EquityAfterStroke(benchmark::State& state) {
  RangeEquity equity(Matrix());
  equity.SetVillain(Range(kVillain));
  ComboWeights hero = Range(kHero);
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pick(0, 1325 - 12);
  for (auto _ : state) {
    const int first = pick(random);
    for (int i = 0; i < 12; ++i) hero[static_cast<size_t>(first + i)] = static_cast<float>(i % 5) * 0.25f;
    benchmark::DoNotOptimize(equity.Of(hero).Equity());
  }
}
BENCHMARK(BM_EquityAfterStroke)->Unit(benchmark::kMicrosecond);

// The map from scratch: the villain's pass and all 169 hands.
void BM_HandMapFromScratch(benchmark::State& state) {
  const ComboWeights hero = Range(kHero);
  ComboWeights villain = Range(kVillain);
  int n = 0;
  for (auto _ : state) {
    villain[static_cast<size_t>(n++ % 1326)] = 0.75f;
    RangeEquity equity(Matrix());
    equity.SetVillain(villain);
    benchmark::DoNotOptimize(equity.PerHand(hero));
  }
}
BENCHMARK(BM_HandMapFromScratch)->Unit(benchmark::kMicrosecond);

// What the expanded table adds to the process: the heap in use (malloc's own count, so freed
// memory the process keeps does not hide a repetition) before and after one is made and used,
// the class tables made on first use included, as a counter.
void BM_TableMemory(benchmark::State& state) {
  auto inUseKb = [] {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
  };
  double added = 0;
  for (auto _ : state) {
    const double before = inUseKb();
    std::string error;
    auto table = EquityTable::Parse(TableBytes(), error);
    auto matrix = std::make_shared<const EquityMatrix>(*table);
    RangeEquity equity(matrix);
    equity.SetVillain(Range(kVillain));
    added = inUseKb() - before;
    benchmark::DoNotOptimize(equity.Of(Range(kHero)));
  }
  state.counters["added_MB"] = added / 1024.0;
}
BENCHMARK(BM_TableMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
