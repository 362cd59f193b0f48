#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/PointerEventData.h"
#include "engine/routine/Routine.h"

// Base of the five pointer components of the click events. It runs the callbacks registered on
// it for each pointer event it receives, behind three guards:
//   - the activation wait: events are dropped for 0.01 s after the component became active;
//   - the chain lock: after an accepted event, events are dropped for 1.0 s, unless the latest
//     registration asked for chained clicks (enableChainClick);
//   - the high-speed lock: after an accepted event, events are dropped until three frames have
//     passed. Pointer events come before routines in a frame, so the lock still holds for the
//     events of the third frame and lifts for the fourth.
// The locks are armed by presses, releases, clicks, and enters and exits while a pointer button
// is held; a mouse hovering with no button held arms none (HoverAction).
// Handler map and guards belong to one component; components of other kinds on the same node
// (a cell's press, enter and release) do not block each other.
class L4_ClickEventBase : public engine::Component {
 public:
  L4_ClickEventBase() = default;
  // A copy keeps enableChainClick, but neither the callbacks (they belong to whoever registered
  // them on the original) nor any lock.
  L4_ClickEventBase(const L4_ClickEventBase& other)
      : engine::Component(other), enableChainClick(other.enableChainClick) {}

  // The guarded dispatch of one event. eventData is accepted and not read.
  void MainAction(const engine::PointerEventData& eventData);
  // The dispatch of an enter or exit while no pointer button is held (a mouse hovering): the
  // guards in force still drop it, but an accepted hover arms none of them. A hover is no
  // input to guard against, and a lock it set would drop the enter of a stroke that crosses
  // the same cell within three frames of the press, leaving the cell unpainted.
  void HoverAction(const engine::PointerEventData& eventData);

  // Sets the callback of `uniqueId`: a new id goes to the end of the order, a known id keeps its
  // place and gets the new callback.
  void SetAction(int32_t uniqueId, std::function<void()> callback);

  // Callbacks by id, in the order their ids were first set.
  std::vector<std::pair<int32_t, std::function<void()>>> action;
  bool enableChainClick = false;
  bool antiChainClick = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Checks the guards and runs the callbacks; `arm` starts the chain and high-speed locks.
  void Dispatch(bool arm);
  engine::Routine AntiChainClick();
  engine::Routine AntiHighSpeedClick();
  engine::Routine FirstClickWait();

  // Shared by every component; immutable, so one object serves every engine.
  static const engine::WaitSeconds antiChainClickWait;
  static const engine::WaitSeconds firstClickWaitWait;

  bool antiHighSpeedClick = false;
  bool firstClickWait = false;
  engine::RoutineHandle antiChainClickRoutine;
  engine::RoutineHandle antiHighSpeedClickRoutine;
  engine::RoutineHandle firstClickWaitRoutine;
};
