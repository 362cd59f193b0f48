#include "engine/net/ThreadPool.h"

#include <cassert>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

ThreadPool::ThreadPool() : ThreadPool(kDefaultWorkers) {}

ThreadPool::ThreadPool(size_t workerCount) {
  assert(workerCount > 0);
  workers_.reserve(workerCount);
  for (size_t i = 0; i < workerCount; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() { Shutdown(); }

void ThreadPool::Submit(std::function<void()> task) {
  assert(task);
  {
    std::lock_guard lock(mutex_);
    assert(!stopping_ && "ThreadPool::Submit after Shutdown");
    if (stopping_) return;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void ThreadPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    // A repeated call, such as the destructor's after an explicit Shutdown, ends here.
    if (stopping_ && workers_.empty()) return;
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // An exception must not leave the worker (that would terminate the process); the task's
    // owner learns of failures through its own result, so logging is all that is left to do.
    try {
      task();
    } catch (const std::exception& e) {
      Log::Error(std::string("ThreadPool: a task failed: ") + e.what());
    } catch (...) {
      Log::Error("ThreadPool: a task failed with an unknown exception");
    }
  }
}

}  // namespace engine
