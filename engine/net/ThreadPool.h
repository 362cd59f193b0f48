#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A fixed set of worker threads that run submitted tasks in submission order (each task on
// whichever worker is free). Blocking work such as an HTTP request runs here so that the frame
// loop never waits for it.
class ThreadPool {
 public:
  static constexpr size_t kDefaultWorkers = 2;

  ThreadPool();
  explicit ThreadPool(size_t workerCount);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues a task. Submitting after Shutdown is a programming error.
  void Submit(std::function<void()> task);

  // Stops the pool: tasks that have not started are dropped, running ones are waited for, and
  // every worker thread is joined. Safe to call more than once; the destructor calls it.
  void Shutdown();

  size_t workerCount() const { return workers_.size(); }

 private:
  void WorkerLoop();
  // Runs one task. An exception must not leave it (on a worker thread that would terminate the
  // process); the task's owner learns of failures through its own result, so it is logged.
  static void RunTask(const std::function<void()>& task);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
