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
  render_ = std::make_unique<engine::RenderSystem>(engine_, backend_->renderer(), &backend_->text());
  RegisterAppComponents();
  if (!dataDir.empty()) L4_AssetBundleLoader::SetCacheFolder(dataDir / "bundles");
  if (!StartScene::Load()) error_ = "cannot load the start scene";
}

void InProcessApp::Frame() {
  backend_->PumpEvents(engine_, render_.get());
  engine_.Step(1.0 / 60.0);
}

bool InProcessApp::EditorOpened() { return static_cast<bool>(Layout_Title::self()); }

std::unique_ptr<InProcessApp> InProcessApp::OpenEditor(int width, int height, std::string* error) {
  auto app = std::make_unique<InProcessApp>(std::filesystem::path{}, width, height);
  if (!app->error().empty()) {
    *error = app->error();
    return nullptr;
  }
  for (int frame = 0; frame < 600 && !EditorOpened(); ++frame) app->Frame();
  if (!EditorOpened()) {
    *error = "the editor did not open";
    return nullptr;
  }
  for (int frame = 0; frame < 60; ++frame) app->Frame();
  return app;
}
