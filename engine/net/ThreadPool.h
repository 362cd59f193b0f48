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

  // Runs one task where nothing above would catch what it throws: a worker thread, where an
  // exception would terminate the process, or the browser's event loop. The task's owner learns
  // of failures through its own result, so what is thrown is logged.
  static void RunTask(const std::function<void()>& task);

 private:
  void WorkerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
