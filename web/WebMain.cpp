// The app's entry point in a browser: the page has read the store and the resources before
// this runs (see startup.js). Creates the engine on the store, the web backend on the page's
// canvas, loads the start scene and hands the frame loop to the browser. main returns at once;
// everything it made lives as long as the page.
#include <iostream>
#include <memory>

#include "app/AppComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/web/WebBackend.h"
#include "engine/platform/web/WebKeyValueStore.h"
#include "engine/platform/web/WebSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/script/ScriptTarget.h"
#include "frame/StartScene.h"
#include "l4/services/L4_AssetBundleLoader.h"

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
  app->engine.SetStore(std::move(store));
  app->backend = engine::WebBackend::Open();
  if (!app->backend) {
    std::cerr << "rangebrush: the page has no canvas to draw on\n";
    return 1;
  }
  app->render =
      std::make_unique<engine::RenderSystem>(app->engine, app->backend->renderer(), &app->backend->text());
  engine::Resources::SetRoot("/resources");
  RegisterAppComponents();
  L4_AssetBundleLoader::SetCacheFolder("/bundles");
  if (!StartScene::Load()) {
    std::cerr << "rangebrush: cannot load the start scene " << StartScene::kPath << "\n";
    return 1;
  }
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
