#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

Component::~Component() { StopAllRoutines(); }

Transform& Component::transform() const { return node_->transform(); }

bool Component::isActiveAndEnabled() const { return node_ && node_->activeInHierarchy(); }

void Component::MarkLookChanged() {
  if (node_) node_->MarkLookChanged();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  std::shared_ptr<RoutineState> state = std::move(routine.state_);
  if (!state) return {};
  if (!isActiveAndEnabled()) {
    Log::Error("Coroutine couldn't be started because the node \"" + (node_ ? node_->name() : std::string()) +
               "\" is inactive.");
    return {};  // the state, and with it the frame, goes away here
  }
  state->owner = this;
  if (routines_.size() >= 16) std::erase_if(routines_, [](const auto& s) { return s->finished; });
  routines_.push_back(state);
  RoutineHandle handle(state);
  RoutineScheduler::RunStep(state);
  return handle;
}

void Component::StopRoutine(const RoutineHandle& handle) {
  auto state = handle.lock();
  if (!state || state->finished) return;
  state->stopRequested = true;
  // A routine that stops itself (or is stopped by something its own step called) is cleaned up
  // when that step suspends; its frame must not be destroyed while it runs.
  if (state->running) return;
  state->finished = true;
  state->DestroyFrame();
}

void Component::StopAllRoutines() {
  auto list = std::move(routines_);
  routines_.clear();
  for (auto& state : list) {
    if (state->finished) continue;
    state->stopRequested = true;
    if (state->running) continue;
    state->finished = true;
    state->DestroyFrame();
  }
}

}  // namespace engine
