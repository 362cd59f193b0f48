// The app's entry point in a browser: the page has read the store and the resources before
// this runs (see startup.js). Creates the engine on the store, the web backend on the page's
// canvas, starts the app on them (AppStart) and hands the frame loop to the browser. main returns at once;
// everything it made lives as long as the page.
#include <iostream>
#include <memory>

#include "app/AppStart.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/web/WebBackend.h"
#include "engine/platform/web/WebKeyValueStore.h"
#include "engine/platform/web/WebSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/script/ScriptTarget.h"

namespace {

struct App {
  engine::Engine engine;
  std::unique_ptr<engine::WebBackend> backend;
  std::unique_ptr<engine::RenderSystem> render;
};

}  // namespace

int main() {
  auto store = engine::WebKeyValueStore::Open();
  if (!store) {
    // Another tab holds the ranges; the page says so and this one leaves them alone.
    std::cerr << "rangebrush: the ranges are open in another tab\n";
    return 1;
  }
  static App* app = new App();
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
