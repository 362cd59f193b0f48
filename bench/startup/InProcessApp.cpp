/*
 * Assembles the app in stages and drives it frame by frame. A stage that fails stores its reason
 * in error_, and a failing store or backend also ends the constructor early. OpenEditor therefore
 * checks error() before its first Frame, which uses the backend.
 */
#include "bench/startup/InProcessApp.h"

#include "app/AppComponents.h"
#include "editor/Layout_Title.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "frame/StartScene.h"
#include "l4/services/L4_AssetBundleLoader.h"

InProcessApp::InProcessApp(const std::filesystem::path& dataDir, int width, int height, bool window) {
  if (!dataDir.empty()) {
    auto store = engine::SqliteKeyValueStore::Open(dataDir);
    if (!store) {
      error_ = store.error();
      return;
    }
    engine_.SetStore(std::move(*store));
  }
  auto backend = engine::SdlBackend::Open({.headless = !window, .width = width, .height = height});
  if (!backend) {
    error_ = backend.error();
    return;
  }
  backend_ = std::move(*backend);
  // Needs the open backend, whose renderer and text it is given.
  render_ = std::make_unique<engine::RenderSystem>(engine_, backend_->renderer(), &backend_->text());
  // Comes before the start scene is loaded, since the scenes name these component kinds.
  RegisterAppComponents();
  if (!dataDir.empty()) L4_AssetBundleLoader::SetCacheFolder(dataDir / "bundles");
  if (!StartScene::Load()) error_ = "cannot load the start scene";
}

void InProcessApp::Frame() {
  backend_->PumpEvents(engine_, render_.get());
  engine_.Step(1.0 / 60.0);
}

bool InProcessApp::EditorOpened() { return static_cast<bool>(Layout_Title::self()); }

engine::Result<std::unique_ptr<InProcessApp>> InProcessApp::OpenEditor(int width, int height, bool window,
                                                                       const std::filesystem::path& dataDir) {
  auto app = std::make_unique<InProcessApp>(dataDir, width, height, window);
  if (!app->error().empty()) return engine::Fail(app->error());
  // Gives up after 600 frames, which is 10 seconds of engine time at 1/60 s a step.
  for (int frame = 0; frame < 600 && !EditorOpened(); ++frame) app->Frame();
  if (!EditorOpened()) return engine::Fail("the editor did not open");
  for (int frame = 0; frame < 60; ++frame) app->Frame();  // the opening fade
  return app;
}
