#include "engine/routine/Routine.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

RoutineState::~RoutineState() { DestroyFrame(); }

void RoutineState::DestroyFrame() {
  if (handle) {
    auto h = handle;
    handle = nullptr;
    h.destroy();
  }
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("Routine ended by an exception: " + what);
}

Routine::~Routine() {
  // Never started: the frame dies with this object. Started routines moved their state out.
  if (state_) state_->DestroyFrame();
}

}  // namespace engine
