// Diagnostics entries for the page's browser tests and benchmarks of equity; nothing in the page
// calls them.
//   Module._rb_web_text(target)  the text of the active node whose path ends with `target` (a
//                                TextMesh), as a malloc'd UTF-8 string for the caller to free;
//                                null when there is none
//   Module._rb_web_equity_bench(bytes, length, rounds)
//                                times, in this thread, on the table file's bytes as fetched:
//                                reading and expanding the table, the villain's pass, the
//                                figure after a stroke and the 169-hand map from scratch; the
//                                medians of `rounds` runs land in Module.rb.equityBench (ms)
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "range/RangeText.h"
#include "range/equity/EquityMatrix.h"
#include "range/equity/EquityTable.h"
#include "range/equity/RangeEquity.h"

namespace {

// clang-format off
EM_JS(void, rb_equity_bench_report, (double load, double villain, double stroke, double map, int ok), {
  Module.rb.equityBench = {ok : !!ok, loadMs : load, villainMs : villain, strokeMs : stroke, mapMs : map};
});
// clang-format on

engine::Node* FindEnding(engine::Node& node, std::string_view suffix) {
  if (!node.activeInHierarchy()) return nullptr;
  if (node.GetComponent<engine::TextMesh>() && node.Path().ends_with(suffix)) return &node;
  for (size_t i = 0; i < node.childCount(); ++i)
    if (engine::Node* found = FindEnding(*node.child(i), suffix)) return found;
  return nullptr;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* rb_web_text(const char* target) {
  engine::Scene& scene = engine::Engine::Current().scene();
  for (size_t i = 0; i < scene.rootCount(); ++i) {
    if (engine::Node* found = FindEnding(*scene.root(i), target)) {
      const std::string& text = found->GetComponent<engine::TextMesh>()->text();
      char* out = static_cast<char*>(std::malloc(text.size() + 1));
      std::memcpy(out, text.c_str(), text.size() + 1);
      return out;
    }
  }
  return nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void rb_web_equity_bench(const uint8_t* bytes, int length, int rounds) {
  std::vector<double> loads, villains, strokes, maps;
  std::shared_ptr<const EquityMatrix> matrix;
  for (int r = 0; r < rounds; ++r) {
    const double start = emscripten_get_now();
    std::string error;
    const auto table = EquityTable::Parse(std::span(bytes, static_cast<size_t>(length)), error);
    if (!table) return rb_equity_bench_report(0, 0, 0, 0, 0);
    matrix = std::make_shared<const EquityMatrix>(*table);
    loads.push_back(emscripten_get_now() - start);
  }
  const ComboWeights hero0 = *RangeText::Import(
      "22+,A2s+,K5s+,Q8s+,J8s+,T8s+,97s+,86s+,75s+,65s,54s,ATo+,KTo+,QTo+,JTo,A5o:0.5,K9s:0.25");
  ComboWeights villain = *RangeText::Import("TT+,AQs+,AKo,A5s:0.5,A4s:0.5,KQs:0.5,99:0.25");
  RangeEquity equity(matrix);
  double sink = 0;
  // The page's clock ticks in a tenth of a millisecond or coarser: each sample times a batch.
  constexpr int kBatch = 10, kStrokeBatch = 500;
  for (int r = 0; r < rounds; ++r) {
    const double start = emscripten_get_now();
    for (int b = 0; b < kBatch; ++b) {
      villain[static_cast<size_t>((r * kBatch + b) % 1326)] = 0.5f;
      equity.SetVillain(villain);
    }
    villains.push_back((emscripten_get_now() - start) / kBatch);
  }
  ComboWeights hero = hero0;
  for (int r = 0; r < rounds; ++r) {
    const double start = emscripten_get_now();
    for (int b = 0; b < kStrokeBatch; ++b) {
      // A stroke over a dozen combos, then the figure.
      for (int i = 0; i < 12; ++i)
        hero[static_cast<size_t>((r * 37 + b * 7 + i) % 1326)] = static_cast<float>(i % 5) * 0.25f;
      sink += equity.Of(hero).Equity().value_or(0);
    }
    strokes.push_back((emscripten_get_now() - start) / kStrokeBatch);
  }
  for (int r = 0; r < rounds; ++r) {
    const double start = emscripten_get_now();
    for (int b = 0; b < kBatch; ++b) {
      villain[static_cast<size_t>((r * 11 + b) % 1326)] = 0.75f;
      RangeEquity fresh(matrix);
      fresh.SetVillain(villain);
      const auto hands = fresh.PerHand(hero);
      sink += hands[0].value_or(0);
    }
    maps.push_back((emscripten_get_now() - start) / kBatch);
  }
  rb_equity_bench_report(Median(loads), Median(villains), Median(strokes), Median(maps), sink >= 0 ? 1 : 0);
}
