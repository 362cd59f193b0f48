#pragma once

#include <atomic>
#include <functional>
#include <memory>

// The one place where a GET request's pool thread hands its completion to the main thread.
// The pool thread stores the finished completion once (release order, after the body and the
// callbacks are in place); the main thread takes it out with one exchange per frame (acquire
// order), so it sees the completion whole or not at all, and never waits for a lock.
class L4_WWWCompletionSlot {
 public:
  using Completion = std::function<void()>;

  L4_WWWCompletionSlot() = default;
  ~L4_WWWCompletionSlot();
  L4_WWWCompletionSlot(const L4_WWWCompletionSlot&) = delete;
  L4_WWWCompletionSlot& operator=(const L4_WWWCompletionSlot&) = delete;

  // Pool thread. A completion that was somehow still waiting is replaced and freed rather than
  // leaked; the one-request rule keeps that from happening.
  void Store(Completion completion);
  // Main thread: the waiting completion, leaving the slot empty; nothing when it is empty.
  std::unique_ptr<Completion> Take();
  // Main thread: drops whatever is waiting.
  void Clear();

 private:
  std::atomic<Completion*> slot_{nullptr};
};
