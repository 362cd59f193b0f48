/*
 * Runs each HTTP POST as a routine on one shared component, advanced by the frame loop. A call
 * makes sure the component exists, fills in missing callbacks and starts the routine, which waits
 * a frame, starts the request and polls it once per frame until it ends. Requests share only the
 * component and the two default callbacks; the request object and its result live in the routine's
 * own frame.
 */
#include "l4/services/L4_WWWPost.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/net/HttpLibrary.h"
#include "engine/net/HttpPostRequest.h"

namespace {

struct WWWPostState {
  engine::Ref<L4_WWWPost> L4_WWWPost_Component;
  L4_WWWPost::Callback noSuccessAction = [](const std::string&) {};
  L4_WWWPost::Callback noErrorAction = [](const std::string&) {};
};

WWWPostState& State() { return engine::Engine::Current().Statics<WWWPostState>(); }

// A non-null pointer is not enough: a component on a destroyed node also counts as missing.
bool Usable(L4_WWWPost* component) { return component != nullptr && !component->node().isDestroyed(); }

// The HTTP layer reads a negative limit as none and 0 as no time at all; the client's callers
// pass 0 (or less) to mean "no limit", so both map onto the layer's negative value.
long TimeoutMilliseconds(int32_t timeoutSecond) {
  // For example, 0 becomes -1 and 30 becomes 30000.
  if (timeoutSecond <= 0) return -1;
  return static_cast<long>(timeoutSecond) * 1000L;
}

}  // namespace

L4_WWWPost* L4_WWWPost::component() { return State().L4_WWWPost_Component.get(); }

void L4_WWWPost::Initialize() {
  WWWPostState& s = State();
  if (Usable(s.L4_WWWPost_Component.get())) return;
  engine::Node* node = engine::Engine::Current().scene().CreateRoot("L4_WWWPost");
  node->SetKeepAcrossSceneLoads(true);
  s.L4_WWWPost_Component = node->AddComponent<L4_WWWPost>();
  engine::HttpLibrary::Init();
}

void L4_WWWPost::GetServerResponceAsync(std::string url, std::shared_ptr<const L4_WWWPostData> postData,
                                        int32_t timeoutSecond, Callback successAction, Callback errorAction) {
  Initialize();
  WWWPostState& s = State();
  // Calling an empty std::function throws, so the routine relies on both being filled here.
  if (!successAction) successAction = s.noSuccessAction;
  if (!errorAction) errorAction = s.noErrorAction;
  L4_WWWPost* c = s.L4_WWWPost_Component.get();
  c->StartRoutine(c->SetThreadRoutine(std::move(url), std::move(postData), timeoutSecond,
                                      std::move(successAction), std::move(errorAction)));
}

// Parameters are taken by value because the routine outlives the call that starts it.
engine::Routine L4_WWWPost::SetThreadRoutine(std::string url, std::shared_ptr<const L4_WWWPostData> postData,
                                             int32_t timeoutSecond, Callback successAction,
                                             Callback errorAction) {
  co_await engine::NextFrame{};
  if (!postData) throw std::runtime_error("L4_WWWPost:「" + url + "」の postData がありません");
  // The form is copied now, a frame after the call, in the map's order.
  engine::HttpPostRequest request;
  const bool started = request.Start(url, postData->entries(), TimeoutMilliseconds(timeoutSecond));
  if (!started) {
    throw std::runtime_error("L4_WWWPost:「" + url +
                             "」のリクエストを作れません: " + request.result().Describe());
  }
  // Polling comes before waiting, so a request that has already ended is answered without another
  // frame.
  for (;;) {
    const bool ended = request.Poll();
    if (ended) break;
    co_await engine::NextFrame{};
  }
  // Refers into request, which stays in the routine's frame while the callback runs.
  const engine::HttpResult& result = request.result();
  if (!result.ok) {
    const std::string text = result.Describe();
    engine::Log::Info(text);
    errorAction(text);
    co_return;
  }
  successAction(result.body);
}
