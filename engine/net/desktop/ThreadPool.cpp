/*
 * Runs tasks on a fixed set of threads that share one queue. Submit appends under mutex_ and wakes
 * a worker, WorkerLoop takes the front task, and Shutdown sets stopping_ and joins the threads.
 */
#include "engine/net/ThreadPool.h"

#include <cassert>
#include <utility>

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
    if (stopping_ && workers_.empty()) return;
    stopping_ = true;
    queue_.clear();
  }
  // Every idle worker has to wake and see stopping_, or its join below would never return.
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
    // The lock is released by now, so a slow task holds up neither Submit nor the other workers.
    RunTask(task);
  }
}

}  // namespace engine
