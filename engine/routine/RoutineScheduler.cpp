#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Routines whose step is running, innermost last (a step may start another routine).
thread_local std::vector<RoutineState*> g_running;

// Waits within this much of their length count as due. Frame times are sums of deltas and
// carry rounding, and wait lengths often arrive as 32-bit floats (0.2f is 0.2000000030 s): a
// 0.2 s wait at 1/60 s per frame must end on the 12th frame, not the 13th. A microsecond is far
// above any such rounding and far below a frame.
constexpr double kWaitSlack = 1e-6;

}  // namespace

RoutineState* RoutineScheduler::current() { return g_running.empty() ? nullptr : g_running.back(); }

namespace detail {
void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds) {
  RoutineState* state = RoutineScheduler::current();
  assert(state && state->handle == h && "co_await of an engine wait outside a started Routine");
  (void)h;
  Engine& engine = Engine::Current();
  state->wait = kind;
  state->waitFrame = engine.frameCount;
  state->waitStart = engine.time;
  state->waitSeconds = seconds;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() = default;

void RoutineScheduler::RunStep(const std::shared_ptr<RoutineState>& state) {
  state->running = true;
  state->wait = WaitKind::None;
  g_running.push_back(state.get());
  state->handle.resume();
  g_running.pop_back();
  state->running = false;
  if (state->handle.done() || state->stopRequested) {
    state->finished = true;
    state->DestroyFrame();
    return;
  }
  assert(state->wait != WaitKind::None);
  Engine::Current().routines().Add(state);
}

void RoutineScheduler::Add(std::shared_ptr<RoutineState> state) {
  if (state->wait == WaitKind::NextFrame) {
    frameWaiters_.push_back(std::move(state));
  } else {
    timeWaiters_.push_back(std::move(state));
  }
}

double RoutineScheduler::SecondsUntilDue(double now) const {
  for (const auto& state : frameWaiters_)
    if (!state->finished) return 0;
  double nearest = std::numeric_limits<double>::infinity();
  for (const auto& state : timeWaiters_) {
    if (state->finished) continue;
    // The same test as ResumeDue's: due once this much more frame time has passed.
    const double left = state->waitStart + state->waitSeconds - kWaitSlack - now;
    nearest = std::min(nearest, std::max(left, 0.0));
  }
  return nearest;
}

void RoutineScheduler::ResumeDue(uint64_t frame, double now) {
  // One-frame waits first, in the order they suspended. Routines that suspend again during
  // this pass wait for a later frame.
  scratch_.clear();
  scratch_.swap(frameWaiters_);
  for (auto& state : scratch_) {
    if (state->finished) continue;
    if (state->waitFrame < frame) {
      RunStep(state);
    } else {
      frameWaiters_.push_back(std::move(state));
    }
  }
  scratch_.clear();
  // Then the timed waits that are due; the others keep their order.
  std::vector<std::shared_ptr<RoutineState>> timed;
  timed.swap(timeWaiters_);
  for (auto& state : timed) {
    if (state->finished) continue;
    bool due = state->waitFrame < frame && now - state->waitStart >= state->waitSeconds - kWaitSlack;
    if (due) {
      RunStep(state);
    } else {
      timeWaiters_.push_back(std::move(state));
    }
  }
}

}  // namespace engine
