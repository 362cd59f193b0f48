// Loading and instantiating a scene file of 2,000 nodes, the size of the editor screen's
// biggest tree (169 cells with their combo strips, labels and controls).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Resources.h"

namespace {

// Its three fields match the component properties MakeScene writes for each leaf, so a load has a
// string, an integer and a colour to set on every cell.
class BenchWidget : public engine::ComponentT<BenchWidget> {
 public:
  std::string label;
  int count = 0;
  engine::Color tint;
};

// Lower bound that CheckSize tests against, not the exact size: the generated tree has 2001 nodes.
constexpr int kNodes = 2000;

// 40 groups of 49 leaves each under one root: 1 + 40 + 40 * 49 = 2001 nodes, every node with a
// position and every leaf with a component of three properties.
std::string MakeScene() {
  std::ostringstream out;
  out << R"({"format": 1, "root": {"children": [)";
  for (int g = 0; g < 40; ++g) {
    // The comma goes before every group but the first, which keeps the array valid JSON. Group 3
    // becomes "Group3" at [30, 0, 0].
    out << (g ? "," : "") << R"({"name": "Group)" << g << R"(", "position": [)" << g * 10
        << R"(, 0, 0], "children": [)";
    for (int c = 0; c < 49; ++c) {
      // Cell 7 gets position [7, -7, 0], label "cell 7" and count 7. The type string and the
      // property keys must stay equal to the names registered in SceneFolder.
      out << (c ? "," : "") << R"({"name": "Cell)" << c << R"(", "position": [)" << c << ", " << -c
          << R"(, 0], "scale": [0.5, 0.5, 1], "components": [{"type": "BenchWidget", "label": "cell )" << c
          << R"(", "count": )" << c << R"(, "tint": [1, 0.5, 0.25, 1]}]})";
    }
    out << "]}";
  }
  out << "]}}";
  return out.str();
}

// Ties the component registration and the scene file on disk to one object, whose destructor
// deletes the folder again.
struct SceneFolder {
  std::filesystem::path root;
  SceneFolder() {
    engine::ComponentRegistry::Register<BenchWidget>("BenchWidget", engine::ComponentProperties<BenchWidget>()
                                                                        .Add("label", &BenchWidget::label)
                                                                        .Add("count", &BenchWidget::count)
                                                                        .Add("tint", &BenchWidget::tint));
    std::random_device rd;
    // The random suffix keeps runs at the same time from sharing, and deleting, one folder.
    root = std::filesystem::temp_directory_path() / ("rb-bench-scene-" + std::to_string(rd()));
    std::filesystem::create_directories(root);
    // The temporary stream is closed at the end of this statement, so the file is fully written
    // before a benchmark reads it.
    std::ofstream(root / "Big.json") << MakeScene();
  }
  ~SceneFolder() {
    std::error_code ec;
    // The error_code overload reports a failure through ec instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(root, ec);
  }
};

SceneFolder& Folder() {
  // Built on the first call and destroyed at program exit, so all benchmarks share one
  // registration and one file.
  static SceneFolder folder;
  return folder;
}

void CheckSize(benchmark::State& state, const engine::Node& root) {
  size_t count = 0;
  // Walks the tree with an explicit stack instead of recursion; the order of visits does not
  // matter for a count.
  std::vector<const engine::Node*> stack{&root};
  while (!stack.empty()) {
    const engine::Node* n = stack.back();
    stack.pop_back();
    ++count;
    for (size_t i = 0; i < n->childCount(); ++i) stack.push_back(n->child(i));
  }
  if (count < kNodes) state.SkipWithError("the scene is smaller than intended");
}

void BM_LoadScene(benchmark::State& state) {
  engine::Engine engine;
  engine::Resources::SetRoot(Folder().root);
  for (auto _ : state) {
    // Without this, passes after the first could be served from the cache. The clearing itself is
    // part of the measured time.
    engine::Resources::ClearCache();
    auto tmpl = engine::Resources::LoadNodeTemplate("Big");
    if (!tmpl) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(tmpl);
  }
  CheckSize(state, *engine::Resources::LoadNodeTemplate("Big")->root());
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_InstantiateScene(benchmark::State& state) {
  engine::Engine engine;
  engine::Resources::SetRoot(Folder().root);
  // Loaded once outside the loop, so the timing covers Instantiate alone.
  auto tmpl = engine::Resources::LoadNodeTemplate("Big");
  if (!tmpl) {
    state.SkipWithError("load failed");
    return;
  }
  for (auto _ : state) {
    engine::Node* copy = engine::Instantiate(*tmpl->root(), nullptr);
    benchmark::DoNotOptimize(copy);
    // Destroying the copy and stepping the engine stay out of the measured time.
    state.PauseTiming();
    engine::Destroy(copy);
    engine.Step(1.0 / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateScene)->Unit(benchmark::kMillisecond);

void BM_LoadAndInstantiateScene(benchmark::State& state) {
  engine::Engine engine;
  engine::Resources::SetRoot(Folder().root);
  for (auto _ : state) {
    // Clearing, loading and instantiating are timed together here; only the teardown is paused.
    engine::Resources::ClearCache();
    auto tmpl = engine::Resources::LoadNodeTemplate("Big");
    engine::Node* copy = engine::Instantiate(*tmpl->root(), nullptr);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    engine::Destroy(copy);
    engine.Step(1.0 / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadAndInstantiateScene)->Unit(benchmark::kMillisecond);

// A cached load, which is what every layout change after the first one pays.
void BM_LoadSceneCached(benchmark::State& state) {
  engine::Engine engine;
  engine::Resources::SetRoot(Folder().root);
  // Fills the cache before timing starts, so even the first pass measures a repeated load.
  engine::Resources::LoadNodeTemplate("Big");
  for (auto _ : state) benchmark::DoNotOptimize(engine::Resources::LoadNodeTemplate("Big"));
}
BENCHMARK(BM_LoadSceneCached);

}  // namespace

BENCHMARK_MAIN();
