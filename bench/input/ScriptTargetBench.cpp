// Resolving a script target given as a node path suffix on the real editor (11,000-odd nodes),
// as every `tap`, `press`, `move` and `drag` step of a script does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>

#include "bench/startup/InProcessApp.h"
#include "bench/support/OpenEditor.h"
#include "engine/script/ScriptTarget.h"
#include "range/HandChart.h"

namespace {

void BM_ScriptTargetResolveCell(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!opened) return;
  int cell = 0;
  for (auto _ : state) {
    const std::string target = "Parent/" + HandChart::HandAt(cell / 13, cell % 13) + "/ClickTarget";
    cell = (cell + 37) % 169;
    auto resolved = engine::ScriptTarget::Resolve(target);
    if (!std::holds_alternative<engine::ScriptTarget::Resolved>(resolved)) {
      state.SkipWithError(std::get<std::string>(resolved).c_str());
      break;
    }
    benchmark::DoNotOptimize(resolved);
  }
}

}  // namespace

BENCHMARK(BM_ScriptTargetResolveCell)->Unit(benchmark::kMicrosecond);
