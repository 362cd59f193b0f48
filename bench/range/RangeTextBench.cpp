// The range text notation on the heaviest slot there is (bench/support/MixedSlot.h). Export reads
// the slot as the editor holds it (RangeParams); import reads the text export wrote.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/MixedSlot.h"
#include "range/HandChart.h"
#include "range/RangeText.h"
#include "range/SlotText.h"

namespace {

using benchsupport::FullMixedSlot;

void BM_ExportFullMixedSlot(benchmark::State& state) {
  const RangeParams range = FullMixedSlot();
  for (auto _ : state) {
    std::string text = RangeText::Export(range, HandChart::kRaise);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ExportFullMixedSlot)->Unit(benchmark::kMicrosecond);

void BM_ExportFullMixedSlotCompact(benchmark::State& state) {
  const RangeParams range = FullMixedSlot();
  for (auto _ : state) {
    std::string text = RangeText::Export(range, HandChart::kRaise, RangeText::Form::kCompact);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ExportFullMixedSlotCompact)->Unit(benchmark::kMicrosecond);

// The three action lines, as the clipboard and `range export` give them.
void BM_ExportFullMixedSlotLines(benchmark::State& state) {
  const RangeParams range = FullMixedSlot();
  for (auto _ : state) {
    std::string text = RangeText::ExportLines(range);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ExportFullMixedSlotLines)->Unit(benchmark::kMicrosecond);

void BM_ImportFullMixedSlotText(benchmark::State& state) {
  const std::string text = RangeText::Export(FullMixedSlot(), HandChart::kRaise);
  state.counters["text_bytes"] = static_cast<double>(text.size());
  for (auto _ : state) {
    auto weights = RangeText::Import(text);
    if (!weights) state.SkipWithError("the exported text does not read back");
    benchmark::DoNotOptimize(weights);
  }
}
BENCHMARK(BM_ImportFullMixedSlotText)->Unit(benchmark::kMicrosecond);

// A whole slot from its Raise and Call texts, as `range import` and a paste build it.
void BM_BuildFullMixedSlotFromTexts(benchmark::State& state) {
  const RangeParams range = FullMixedSlot();
  const std::string raise = RangeText::Export(range, HandChart::kRaise);
  const std::string call = RangeText::Export(range, HandChart::kCall);
  for (auto _ : state) {
    auto built = RangeText::BuildRange(raise, call);
    if (!built) state.SkipWithError(built.error.Message().c_str());
    benchmark::DoNotOptimize(built);
  }
}
BENCHMARK(BM_BuildFullMixedSlotFromTexts)->Unit(benchmark::kMicrosecond);

// The whole slot text as Ctrl+V and `range import -` read it: the three action lines, the Fold
// line checked against Raise and Call, and a marks line.
void BM_ReadFullMixedSlotText(benchmark::State& state) {
  OutOfRangeMap flags = HandChart::FreshOutOfRange();
  for (const char* hand : {"72o", "32o", "82o", "42o"}) *flags.Find(hand) = true;
  const std::string text = SlotText::Write(FullMixedSlot(), flags);
  state.counters["text_bytes"] = static_cast<double>(text.size());
  for (auto _ : state) {
    auto read = SlotText::Read(text);
    if (!read) state.SkipWithError(read.error.Message().c_str());
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ReadFullMixedSlotText)->Unit(benchmark::kMicrosecond);

}  // namespace
