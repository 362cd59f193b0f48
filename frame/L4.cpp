/*
 * Keeps the metrics in one L4State per running engine and hands out references, so callers write
 * through the same accessors they read.
 */
#include "frame/L4.h"

#include "engine/core/Engine.h"

namespace {

struct L4State {
  float baseWidth = 1280;
  float baseHeight = 720;
  float realAspectRatio = 1;
};

L4State& State() { return engine::Engine::Current().Statics<L4State>(); }

}  // namespace

float& L4::baseWidth() { return State().baseWidth; }
float& L4::baseHeight() { return State().baseHeight; }
float& L4::realAspectRatio() { return State().realAspectRatio; }
