#include "l4/services/L4_WWW.h"

#include <cassert>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/net/HttpGet.h"
#include "engine/net/HttpLibrary.h"
#include "engine/net/ThreadPool.h"
#include "l4/services/L4_WWWCompletionSlot.h"

namespace {

constexpr const char* kUserAgent = "Android";
constexpr const char* kParallelLog = "API 通信が並列で行われようとしています。設計を見直してください";
constexpr const char* kParallelError = "L4_WWW Internet connection is not permission Simultaneous connection";

// The class-wide fields of L4_WWW, per engine. The pool is the last member so that it is shut
// down first: a request still running when the engine goes is waited for (up to its
// time-out) and its completion dropped with the slot, on the main thread.
struct WWWState {
  engine::Ref<L4_WWW> L4_WWW_Component;
  std::shared_ptr<L4_WWWCompletionSlot> callBackAction = std::make_shared<L4_WWWCompletionSlot>();
  bool isConnecting = false;
  L4_WWW::Callback noSuccessAction = [](const std::string&) {};
  L4_WWW::Callback noErrorAction = [](const std::string&) {};
  // One worker is enough: the client never has two requests in flight.
  engine::ThreadPool pool{1};
};

WWWState& State() { return engine::Engine::Current().Statics<WWWState>(); }

bool Usable(L4_WWW* component) { return component != nullptr && !component->node().isDestroyed(); }

}  // namespace

std::optional<int32_t> L4_WWW::TimeoutMilliseconds(float timeoutSecond) {
  const float ms = timeoutSecond * 1000.0f;
  if (std::isnan(ms)) return std::nullopt;
  const float truncated = std::trunc(ms);
  if (truncated < 0) return std::nullopt;
  // 2^31 is exactly representable as a float; anything from there on is out of range.
  if (truncated >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(truncated);
}

bool L4_WWW::isConnecting() { return State().isConnecting; }

L4_WWW* L4_WWW::component() { return State().L4_WWW_Component.get(); }

void L4_WWW::Initialize() {
  WWWState& s = State();
  if (Usable(s.L4_WWW_Component.get())) return;
  engine::Node* node = engine::Engine::Current().scene().CreateRoot("L4_WWW");
  node->SetKeepAcrossSceneLoads(true);
  L4_WWW* created = node->AddComponent<L4_WWW>();
  created->slot_ = s.callBackAction;
  s.L4_WWW_Component = created;
  // Set up the HTTP library here, on the main thread, before any request reaches the pool.
  engine::HttpLibrary::Init();
  if (s.isConnecting) created->StartRoutine(created->AdoptRequestInFlight());
}

void L4_WWW::GetServerResponceAsync(std::string url, float timeoutSecond, Callback successAction,
                                    Callback errorAction) {
  Initialize();
  WWWState& s = State();
  if (!successAction) successAction = s.noSuccessAction;
  if (!errorAction) errorAction = s.noErrorAction;
  SetThread(std::move(url), timeoutSecond, std::move(successAction), std::move(errorAction));
}

void L4_WWW::SetThread(std::string url, float timeoutSecond, Callback successAction, Callback errorAction) {
  assert(successAction && errorAction && "L4_WWW::SetThread needs both callbacks");
  if (!Usable(State().L4_WWW_Component.get())) Initialize();
  L4_WWW* c = State().L4_WWW_Component.get();
  c->StartRoutine(
      c->SetThreadRoutine(std::move(url), timeoutSecond, std::move(successAction), std::move(errorAction)));
}

void L4_WWW::CallBack(Completion action) { slot_->Store(std::move(action)); }

engine::Routine L4_WWW::SetThreadRoutine(std::string url, float timeoutSecond, Callback successAction,
                                         Callback errorAction) {
  co_await engine::NextFrame{};
  WWWState& s = State();
  if (s.isConnecting) {
    engine::Log::Error(kParallelLog);
    throw std::runtime_error(kParallelError);
  }
  // The slot is emptied before the request is queued, so the pool thread can only fill it.
  s.callBackAction->Clear();
  s.isConnecting = true;
  WorkerClass::Setting setting{std::move(url), timeoutSecond, std::move(successAction),
                               std::move(errorAction)};
  // The task holds the slot itself, not the component: the component may be destroyed on the
  // main thread at any moment, the slot lives as long as anyone can still write to it. On a
  // page the task only starts the request, and its completion keeps the slot from there.
  s.pool.Submit([setting = std::move(setting), slot = s.callBackAction]() mutable {
    WorkerClass{}.WorkerProcess(std::move(setting), slot);
  });
  StartRoutine(CallBackAction());
}

engine::Routine L4_WWW::CallBackAction() {
  const std::shared_ptr<L4_WWWCompletionSlot> slot = State().callBackAction;
  for (;;) {
    std::unique_ptr<Completion> completion = slot->Take();
    if (completion) {
      // Idle again before the callback runs: a callback that fails leaves the client usable,
      // and a request made inside the callback is accepted.
      State().isConnecting = false;
      (*completion)();
      co_return;
    }
    // Another routine took the completion (a component that was replaced mid-request): there
    // is nothing left to wait for.
    const bool waiting = State().isConnecting;
    if (!waiting) co_return;
    co_await engine::NextFrame{};
  }
}

engine::Routine L4_WWW::AdoptRequestInFlight() {
  co_await engine::NextFrame{};
  const bool waiting = State().isConnecting;
  if (waiting) StartRoutine(CallBackAction());
}

void L4_WWW::WorkerClass::WorkerProcess(Setting state,
                                        std::shared_ptr<L4_WWWCompletionSlot> callBackAction) const {
  // The completion owns the Setting, and with it both callbacks, until it has run on the main
  // thread: the Setting is moved into it, so the callbacks are also let go of there, never on
  // this thread. Until then the request's own completion holds it and the slot, since on a page
  // it runs after this has returned, when the component may be gone.
  const std::string url = state.url;
  const float timeoutSecond = state.timeoutSecond;
  auto held = std::make_shared<std::shared_ptr<Setting>>(std::make_shared<Setting>(std::move(state)));
  auto finish = [held, slot = std::move(callBackAction)](bool succeeded, std::string text) {
    std::shared_ptr<Setting> setting = std::move(*held);
    if (succeeded) {
      slot->Store([setting = std::move(setting), body = std::move(text)] { setting->successAction(body); });
    } else {
      slot->Store([setting = std::move(setting), description = std::move(text)] {
        setting->errorAction(description);
      });
    }
  };
  const std::optional<int32_t> timeoutMs = TimeoutMilliseconds(timeoutSecond);
  if (!timeoutMs) {
    finish(false, "timeout: the time-out of " + std::to_string(timeoutSecond) + " seconds is not valid");
    return;
  }
  try {
    engine::HttpGetAsync(url, *timeoutMs, kUserAgent, {}, [finish](engine::HttpResult result) {
      std::string text;
      try {
        text = result.ok ? std::move(result.body) : result.Describe();
      } catch (const std::exception& e) {
        return finish(false, std::string("error: ") + e.what());
      }
      finish(result.ok, std::move(text));
    });
  } catch (const std::exception& e) {
    // A request that fails before its completion has run reports here. Once the completion has
    // reported (the Setting is gone from `held`), what is thrown after it is the pool task's.
    if (!*held) throw;
    finish(false, std::string("error: ") + e.what());
  }
}
