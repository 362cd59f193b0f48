/*
 * Assembles the app in stages, store, SDL backend, then drawing and start scene, and steps it by
 * hand. The first stage to fail leaves its message in error_ and the later members null, so
 * error() must be checked before Frame(), render() or backend(), as OpenEditor does.
 */
#include "bench/startup/InProcessApp.h"

#include "app/AppStart.h"
#include "editor/Layout_Title.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"

InProcessApp::InProcessApp(const std::filesystem::path& dataDir, int width, int height, bool window) {
  std::unique_ptr<engine::KeyValueStore> store;
  if (!dataDir.empty()) {
    auto opened = engine::SqliteKeyValueStore::Open(dataDir);
    if (!opened) {
      error_ = opened.error();
      return;
    }
    store = std::move(*opened);
  }
  auto backend = engine::SdlBackend::Open({.headless = !window, .width = width, .height = height});
  if (!backend) {
    error_ = backend.error();
    return;
  }
  backend_ = std::move(*backend);
  // An empty dataDir goes through unchanged, because appending to it would give the relative path
  // "bundles" in the working directory.
  auto started = AppStart::Start(engine_, std::move(store), &backend_->renderer(), &backend_->text(),
                                 {.bundleCache = dataDir.empty() ? dataDir : dataDir / "bundles"});
  if (!started) {
    error_ = started.error();
    return;
  }
  render_ = std::move(*started);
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
  // The cap is 600 steps of 1/60 s, 10 s of engine time, so an editor that never opens ends in an
  // error, not an endless loop.
  for (int frame = 0; frame < 600 && !EditorOpened(); ++frame) app->Frame();
  if (!EditorOpened()) return engine::Fail("the editor did not open");
  for (int frame = 0; frame < 60; ++frame) app->Frame();  // the opening fade
  return app;
}
