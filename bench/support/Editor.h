#pragma once

// The editor opened in this process for one benchmark, with what the app logs kept off stderr
// (it would break into the table of results).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/startup/InProcessApp.h"
#include "engine/core/Log.h"

namespace benchsupport {

// Keeps the log off stderr while it lives; stderr comes back however the benchmark returns.
class QuietLog {
 public:
  QuietLog() { engine::Log::SetStderrEnabled(false); }
  ~QuietLog() { engine::Log::SetStderrEnabled(true); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};

// InProcessApp::OpenEditor at width × height, headless or in a window, the log quiet from
// before the app is made until after it is gone. Empty, and the benchmark skipped with the
// reason, when the editor did not open.
class QuietEditor {
 public:
  explicit QuietEditor(benchmark::State& state, int width = 1280, int height = 720, bool window = false) {
    auto opened = InProcessApp::OpenEditor(width, height, window);
    if (opened)
      app_ = std::move(*opened);
    else
      state.SkipWithError(opened.error().c_str());
  }

  explicit operator bool() const { return app_ != nullptr; }
  InProcessApp& operator*() const { return *app_; }
  InProcessApp* operator->() const { return app_.get(); }

 private:
  QuietLog quiet_;  // declared first: made before the app, gone after it
  std::unique_ptr<InProcessApp> app_;
};

}  // namespace benchsupport
