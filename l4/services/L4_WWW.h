#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

class L4_WWWCompletionSlot;

// The framework's HTTP GET client. One request at a time: it is performed on a pool thread (on
// a page, started by a pool task and answered by the browser without blocking the page),
// its whole body is read as UTF-8 text, and exactly one of the caller's two callbacks runs on
// the main thread in a later frame. A second request while one is in flight is refused with
// an error log and an error raised in its routine, and neither of its callbacks runs.
//
// The client lives on the node "L4_WWW" (kept across scene loads), made on first use. Its
// class-wide state (the component, the completion slot and the in-flight flag) belongs to
// the running engine.
class L4_WWW : public engine::ComponentT<L4_WWW> {
 public:
  using Callback = std::function<void(const std::string&)>;
  using Completion = std::function<void()>;

  // What runs on the pool thread. It has no state of its own: everything it touches is its
  // Setting, its result and the slot it hands the completion to.
  class WorkerClass {
   public:
    // The request as the pool thread receives it.
    struct Setting {
      std::string url;
      float timeoutSecond = 0;
      Callback successAction;
      Callback errorAction;
    };

    // Performs the GET and stores the completion, which calls successAction with the body or
    // errorAction with the failure's description, in `callBackAction`. On the desktop that is
    // done before this returns; on a page the request only starts here and the completion is
    // stored when the browser has its outcome, on the main thread.
    void WorkerProcess(Setting state, std::shared_ptr<L4_WWWCompletionSlot> callBackAction) const;
  };

  // Creates the node and component, unless they already exist.
  static void Initialize();
  // One GET request. Missing callbacks are replaced by callbacks that do nothing.
  static void GetServerResponceAsync(std::string url, float timeoutSecond, Callback successAction = {},
                                     Callback errorAction = {});
  // Starts the request routine on the component (remaking the node if it was destroyed). Both
  // callbacks are required.
  static void SetThread(std::string url, float timeoutSecond, Callback successAction, Callback errorAction);
  // Stores a completion in the class-wide slot. Safe on any thread while the component exists;
  // the pool thread itself writes through the slot it was handed, which outlives the
  // component.
  void CallBack(Completion action);

  // The request's time-out in milliseconds: timeoutSecond × 1000 in single precision,
  // truncated toward zero (2.5 s give 2500, 0.0004 s give 0, which fails at once as a
  // time-out). Nothing for a time-out that is not a number or comes out negative: such a
  // request ends in errorAction rather than running without any limit. Values beyond the
  // 32-bit range are held at its largest value.
  static std::optional<int32_t> TimeoutMilliseconds(float timeoutSecond);

  // True from the moment a request is handed to the pool until its completion was taken out.
  static bool isConnecting();
  // The component, or nullptr before Initialize or after its node was freed.
  static L4_WWW* component();

  const char* TypeName() const override { return "L4_WWW"; }

 private:
  engine::Routine SetThreadRoutine(std::string url, float timeoutSecond, Callback successAction,
                                   Callback errorAction);
  engine::Routine CallBackAction();
  // Waits one frame, then takes over the wait for a request whose component was destroyed
  // while the request was in flight, so that its callback still runs and the client becomes
  // idle again instead of refusing every later request.
  engine::Routine AdoptRequestInFlight();

  std::shared_ptr<L4_WWWCompletionSlot> slot_;
};
