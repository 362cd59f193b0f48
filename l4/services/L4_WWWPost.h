#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "l4/services/L4_WWWPostData.h"

// The framework's HTTP POST client. Each request sends its fields as a multipart form and is
// polled by the frame loop without blocking it; any number may be in flight at once, and each
// answers through its own callbacks on the main thread. It lives on the node "L4_WWWPost"
// (kept across scene loads), made on first use.
class L4_WWWPost : public engine::ComponentT<L4_WWWPost> {
 public:
  using Callback = std::function<void(const std::string&)>;

  // Creates the node and component, unless they already exist.
  static void Initialize();

  // One POST request. The form is read from postData one frame after this call, so the caller
  // may still change it until then; a missing postData, or a URL for which no request can be
  // built, ends the request's routine with an error and neither callback runs. timeoutSecond
  // is the limit for the whole request; 0 or less means no limit. Missing callbacks are
  // replaced by callbacks that do nothing. On failure, errorAction receives the HTTP layer's
  // short error text, which is also logged at information level.
  static void GetServerResponceAsync(std::string url, std::shared_ptr<const L4_WWWPostData> postData,
                                     int32_t timeoutSecond, Callback successAction = {},
                                     Callback errorAction = {});

  // The component, or nullptr before Initialize or after its node was freed.
  static L4_WWWPost* component();

  const char* TypeName() const override { return "L4_WWWPost"; }

 private:
  engine::Routine SetThreadRoutine(std::string url, std::shared_ptr<const L4_WWWPostData> postData,
                                   int32_t timeoutSecond, Callback successAction, Callback errorAction);
};
