#pragma once

#include "engine/routine/Coroutine.h"
#include <cstdint>
#include <exception>
#include <memory>

namespace engine {

class Component;
class RoutineScheduler;

// What a suspended routine waits for.
enum class WaitKind : uint8_t { None, NextFrame, Seconds };

// Shared between the scheduler, the owning component and handles.
struct RoutineState {
  std::coroutine_handle<> handle;
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  uint64_t waitFrame = 0;  // frame in which the wait began
  double waitStart = 0;    // frame time at which a timed wait began
  double waitSeconds = 0;
  bool running = false;  // inside a step right now
  bool stopRequested = false;
  bool finished = false;  // returned, threw, or was stopped

  ~RoutineState();
  void DestroyFrame();
};

// A resumable routine: a C++20 coroutine started with Component::StartRoutine.
//   engine::Routine Blink(float s) { for (;;) { co_await engine::WaitSeconds{s}; ... } }
// Give every co_await its own statement (g++ 12 miscompiles some shapes), and never make a
// capturing lambda a coroutine: pass state as parameters.
class Routine {
 public:
  struct promise_type {
    // The state owns the frame; the frame keeps no reference back, so nothing cycles.
    Routine get_return_object() {
      auto state = std::make_shared<RoutineState>();
      state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      return Routine(std::move(state));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine(Routine&& o) noexcept : state_(std::move(o.state_)) {}
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine();  // a routine never started is destroyed with its frame

 private:
  friend class Component;
  explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  std::shared_ptr<RoutineState> state_;
};

// Handle of a started routine; empty until assigned. Stays valid (and reports finished) after
// the routine ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(const std::shared_ptr<RoutineState>& s) : state_(s) {}
  explicit operator bool() const { return !state_.expired(); }
  bool IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished;
  }
  std::shared_ptr<RoutineState> lock() const { return state_.lock(); }
  bool operator==(const RoutineHandle& o) const { return lock() == o.lock(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
// Records the wait in the running routine's state; the scheduler resumes it when due.
void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds);
}  // namespace detail

// Resume on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::NextFrame, 0); }
  void await_resume() const noexcept {}
};

// Resume on the first frame at which `seconds` of frame time have passed since the wait
// began; a wait of 0 or less resumes on the next frame. One object may be awaited by any
// number of routines (class-wide wait objects).
struct WaitSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrent(h, WaitKind::Seconds, seconds);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
