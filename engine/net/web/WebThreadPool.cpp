// The thread pool on a page without threads: tasks run on the main thread, one per turn of
// the browser's event loop, in submission order, so the frame that submitted them finishes
// first. Shutdown drops the tasks that have not started, as the threaded pool does.
#include <emscripten/emscripten.h>

#include <cassert>
#include <unordered_set>

#include "engine/net/ThreadPool.h"

namespace engine {
namespace {

// The pools that exist: a pool may be gone by the time the browser calls back for it.
std::unordered_set<ThreadPool*>& LivePools() {
  static std::unordered_set<ThreadPool*> pools;
  return pools;
}

}  // namespace

ThreadPool::ThreadPool() : ThreadPool(kDefaultWorkers) {}

ThreadPool::ThreadPool(size_t workerCount) {
  assert(workerCount > 0);
  (void)workerCount;
  LivePools().insert(this);
}

ThreadPool::~ThreadPool() {
  Shutdown();
  LivePools().erase(this);
}

void ThreadPool::Submit(std::function<void()> task) {
  assert(task);
  assert(!stopping_ && "ThreadPool::Submit after Shutdown");
  if (stopping_) return;
  queue_.push_back(std::move(task));
  emscripten_async_call(
      [](void* self) {
        auto* pool = static_cast<ThreadPool*>(self);
        if (LivePools().contains(pool)) pool->WorkerLoop();
      },
      this, 0);
}

void ThreadPool::Shutdown() {
  stopping_ = true;
  queue_.clear();
}

void ThreadPool::WorkerLoop() {
  if (stopping_ || queue_.empty()) return;
  std::function<void()> task = std::move(queue_.front());
  queue_.pop_front();
  RunTask(task);
}

}  // namespace engine
