// The app's entry point in a browser: the page has read the store and the resources before
// this runs (see startup.js). Creates the engine on the store, the web backend on the page's
// canvas, starts the app on them (AppStart) and hands the frame loop to the browser. main returns at once;
// everything it made lives as long as the page.
#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/AppStart.h"
#include "drill/DrillRandom.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/web/WebSystem.h"
#include "engine/platform/web/WebBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/script/ScriptTarget.h"
#include "engine/store/web/WebKeyValueStore.h"

namespace {

struct App {
  engine::Engine engine;
  std::unique_ptr<engine::WebBackend> backend;
  std::unique_ptr<engine::RenderSystem> render;
};

// The seed in the page's address ("?seed=N"): its length (-1 without one) and its characters.
// clang-format off
EM_JS(int, rb_seed_length, (), {
  const seed = new URLSearchParams(location.search).get("seed");
  return seed === null ? -1 : seed.length;
});
EM_JS(int, rb_seed_char, (int i), {
  return new URLSearchParams(location.search).get("seed").charCodeAt(i);
});
// clang-format on

// The page's form of --seed: "?seed=N" in its address makes the drill's deals repeatable.
std::optional<uint64_t> SeedFromAddress() {
  const int length = rb_seed_length();
  if (length < 0) return std::nullopt;
  std::string text;
  for (int i = 0; i < length && i <= 20; ++i) text += static_cast<char>(rb_seed_char(i));
  uint64_t seed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    std::cerr << "rangebrush: the seed in the address is not a whole number: " << text << "\n";
    return std::nullopt;
  }
  return seed;
}

}  // namespace

int main() {
  engine::web::Mark("main");
  auto store = engine::WebKeyValueStore::Open();
  if (!store) {
    // Another tab holds the ranges; the page says so and this one leaves them alone.
    std::cerr << "rangebrush: the ranges are open in another tab\n";
    return 1;
  }
  static App* app = new App();
  DrillRandom::RunSeed() = SeedFromAddress();
  app->backend = engine::WebBackend::Open();
  if (!app->backend) {
    std::cerr << "rangebrush: the page has no canvas to draw on\n";
    return 1;
  }
  engine::Resources::SetRoot("/resources");
  auto started = AppStart::Start(app->engine, std::move(store), &app->backend->renderer(),
                                 &app->backend->text(), {.bundleCache = "/bundles"});
  if (!started) {
    std::cerr << "rangebrush: " << started.error() << "\n";
    return 1;
  }
  app->render = std::move(*started);
  engine::web::Mark("started");
  // The moment the editor is first in the scene, for the page's load benchmark.
  auto hook = std::make_shared<int>(0);
  *hook = app->engine.AddHook(engine::Engine::Phase::Late, [hook] {
    auto found = engine::ScriptTarget::FindNode("Layout_Title");
    auto* node = std::get_if<engine::Node*>(&found);
    if (!node || !(*node)->activeInHierarchy()) return;
    engine::web::Mark("editor");
    app->engine.RemoveHook(*hook);
  });
  app->backend->Run(app->engine, *app->render);
  return 0;
}
