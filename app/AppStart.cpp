/*
 * Puts the app together on an engine the caller already has: the given store goes in, a drawing
 * system is made if there is a renderer, and the component kinds are registered before the start
 * scene that names them is loaded. No frame runs here, so the optional screen report is left
 * behind as a hook that fires later.
 */
#include "app/AppStart.h"

#include <sstream>
#include <string>
#include <utility>

#include "app/AppComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/render/RenderSystem.h"
#include "frame/L4.h"
#include "frame/StartScene.h"
#include "l4/services/L4_AssetBundleLoader.h"

namespace {

// One line with what start-up made of the screen, written once the Initializer has measured it
// (in the first frame), so a run's log shows the design size and the roots' scale it chose.
void LogScreenMetricsOnce(engine::Engine& engine) {
  // The callback needs its own hook id, which exists only after AddHook returns; the shared int is
  // filled then, and the lambda's copy keeps it alive.
  auto hook = std::make_shared<int>(0);
  *hook = engine.AddHook(engine::Engine::Phase::Late, [&engine, hook] {
    engine::Node* root = engine.scene().FindRoot("L4_LayoutController");
    const float scale = root ? root->transform().localScale().x : 1.0f;
    std::ostringstream line;
    line << "Range Brush: screen " << engine::Device::ScreenWidth() << "x" << engine::Device::ScreenHeight()
         << ", base size " << L4::baseWidth() << "x" << L4::baseHeight() << ", root scale " << scale;
    engine::Log::Info(line.str());
    engine.RemoveHook(*hook);
  });
}

}  // namespace

engine::Result<std::unique_ptr<engine::RenderSystem>> AppStart::Start(
    engine::Engine& engine, std::unique_ptr<engine::KeyValueStore> store, engine::Renderer* renderer,
    engine::TextRasterizer* text, const Options& options) {
  if (store) engine.SetStore(std::move(store));
  std::unique_ptr<engine::RenderSystem> render;
  // If the scene load below fails, this is destroyed on return, while the engine keeps the store.
  if (renderer) render = std::make_unique<engine::RenderSystem>(engine, *renderer, text);
  RegisterAppComponents();
  if (!options.bundleCache.empty()) L4_AssetBundleLoader::SetCacheFolder(options.bundleCache);
  if (!StartScene::Load())
    return engine::Fail("cannot load the start scene " + std::string(StartScene::kPath));
  if (options.logScreenMetrics) LogScreenMetricsOnce(engine);
  return render;
}
