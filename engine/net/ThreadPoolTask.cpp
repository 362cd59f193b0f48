// How a pool runs one task, shared by the threaded pool and the page's pool without threads.
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/ThreadPool.h"

namespace engine {

void ThreadPool::RunTask(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    Log::Error(std::string("ThreadPool: a task failed: ") + e.what());
  } catch (...) {
    Log::Error("ThreadPool: a task failed with an unknown exception");
  }
}

}  // namespace engine
