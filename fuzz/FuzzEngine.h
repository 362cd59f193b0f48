#pragma once

// The one engine that the loaders' targets run in: made on first use and kept for the whole
// run, with the packaged resources as its resource folder (scene files name packaged sprites)
// and the log kept off stderr, which would otherwise be most of the run's time.

#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

inline engine::Engine& FuzzEngine() {
  static engine::Engine* engine = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Log::SetStderrEnabled(false);
    auto* made = new engine::Engine();
    engine::Resources::SetRoot(RB_FUZZ_RESOURCES);
    return made;
  }();
  return *engine;
}

// Stops the run with a message when an invariant of a reader does not hold.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}
