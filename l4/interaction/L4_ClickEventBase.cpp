/*
 * Puts each pointer event through three flags and, when none is set, runs the registered callbacks
 * in order. Each flag is raised and lowered by its own coroutine, started on enable or by an
 * accepted event. Disabling stops the coroutines and clears the flags, so no lock carries over to
 * the next activation.
 */
#include "l4/interaction/L4_ClickEventBase.h"

#include <algorithm>

#include "engine/core/Log.h"

const engine::WaitSeconds L4_ClickEventBase::antiChainClickWait{1.0};
// The single-precision value nearest to 0.01, as the guard has always used.
const engine::WaitSeconds L4_ClickEventBase::firstClickWaitWait{0.01f};

void L4_ClickEventBase::MainAction(const engine::PointerEventData& /*eventData*/) { Dispatch(true); }

void L4_ClickEventBase::HoverAction(const engine::PointerEventData& /*eventData*/) { Dispatch(false); }

void L4_ClickEventBase::Dispatch(bool arm) {
  if (firstClickWait) {
    engine::Log::Warning("初期タップウェイト");
    return;
  }
  if (antiChainClick) {
    engine::Log::Warning("連続タップ防止");
    return;
  }
  if (antiHighSpeedClick) {
    engine::Log::Warning("高速タップ防止");
    return;
  }
  // StartRoutine runs a routine up to its first co_await, so the locks already hold when the
  // callbacks run.
  if (arm) {
    if (!enableChainClick) antiChainClickRoutine = StartRoutine(AntiChainClick());
    antiHighSpeedClickRoutine = StartRoutine(AntiHighSpeedClick());
  }
  // A copy: a callback may register, replace or add callbacks on this component, which then
  // apply from the next event on.
  const auto callbacks = action;
  for (const auto& [id, callback] : callbacks) callback();
}

// Setting ids 5, 0 and then 5 again leaves two entries, and the new callback of 5 still runs
// before that of 0.
void L4_ClickEventBase::SetAction(int32_t uniqueId, std::function<void()> callback) {
  auto it = std::find_if(action.begin(), action.end(),
                         [uniqueId](const auto& entry) { return entry.first == uniqueId; });
  if (it != action.end()) {
    it->second = std::move(callback);
  } else {
    action.emplace_back(uniqueId, std::move(callback));
  }
}

void L4_ClickEventBase::OnEnable() { firstClickWaitRoutine = StartRoutine(FirstClickWait()); }

void L4_ClickEventBase::OnDisable() {
  StopRoutine(antiChainClickRoutine);
  StopRoutine(antiHighSpeedClickRoutine);
  StopRoutine(firstClickWaitRoutine);
  // A stopped routine never reaches the line that lowers its flag, so a chain lock left set here
  // would outlast the disable with no routine to lift it.
  firstClickWait = false;
  antiChainClick = false;
  antiHighSpeedClick = false;
}

engine::Routine L4_ClickEventBase::AntiChainClick() {
  antiChainClick = true;
  co_await antiChainClickWait;
  antiChainClick = false;
}

engine::Routine L4_ClickEventBase::AntiHighSpeedClick() {
  antiHighSpeedClick = true;
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  antiHighSpeedClick = false;
}

engine::Routine L4_ClickEventBase::FirstClickWait() {
  firstClickWait = true;
  co_await firstClickWaitWait;
  firstClickWait = false;
}
