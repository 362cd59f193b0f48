#pragma once

// Opening the editor for a benchmark: the app in this process with the editor on screen, or the
// benchmark skipped with the reason, and the log kept off stderr meanwhile.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/startup/InProcessApp.h"
#include "engine/core/Log.h"

namespace benchsupport {

// Keeps the log off stderr for as long as it lives, so that a benchmark's report stays readable.
class QuietLog {
 public:
  QuietLog() { engine::Log::SetStderrEnabled(false); }
  ~QuietLog() { engine::Log::SetStderrEnabled(true); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};

// InProcessApp::OpenEditor, or null with the benchmark skipped and the reason given.
inline std::unique_ptr<InProcessApp> OpenEditorOrSkip(benchmark::State& state, int width, int height,
                                                      bool window = false,
                                                      const std::filesystem::path& dataDir = {}) {
  auto opened = InProcessApp::OpenEditor(width, height, window, dataDir);
  if (!opened) {
    state.SkipWithError(opened.error().c_str());
    return nullptr;
  }
  return std::move(*opened);
}

}  // namespace benchsupport
