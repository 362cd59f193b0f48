/*
 * Exercises ThreadPool: the order of tasks on one worker, shutdown with work still queued, tasks
 * that throw, and handing a result back to the submitting thread. Tasks record what they did in
 * locals captured by reference, guarded by a mutex or held in atomics, and the test waits for them
 * with WaitFor. The pool must therefore have ended its tasks before those locals go away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpGet.h"
#include "engine/net/ThreadPool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::ThreadPool;

// Waits (bounded) until pred holds.
template <class Pred>
bool WaitFor(Pred pred) {
  // Gives up after about 5 seconds. pred runs on the waiting thread, so it has to do its own
  // locking for data that tasks write.
  for (int i = 0; i < 1000; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Asks once more, since the condition may have come true during the last pause.
  return pred();
}

TEST(ThreadPoolTest, RunsTasksOffTheCallingThreadInOrderPerWorker) {
  // With a single worker tasks cannot overlap, which is what makes the order of submission the
  // order of execution.
  ThreadPool pool(1);
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 50; ++i) {
    pool.Submit([&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
    });
  }
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return order.size() == 50;
  }));
  // Shutdown ends the worker, so the two vectors can be read below without the mutex.
  pool.Shutdown();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  for (auto id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(ThreadPoolTest, ShutdownWaitsForRunningTasksAndDropsQueuedOnes) {
  std::atomic<int> finished = 0;
  std::atomic<bool> started = false;
  {
    ThreadPool pool(1);
    pool.Submit([&] {
      started = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ++finished;
    });
    // These wait behind the first task. Each would add 100, so a single one that ran would turn
    // the expected 1 into at least 101.
    for (int i = 0; i < 10; ++i) pool.Submit([&] { finished += 100; });
    // Shutdown drops tasks that have not begun, so without this wait the first task could be
    // dropped too and finished would stay 0.
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    pool.Shutdown();
    EXPECT_EQ(pool.workerCount(), 0u);
    pool.Shutdown();  // a second call is harmless, as is the destructor's
  }
  EXPECT_EQ(finished, 1);
}

TEST(ThreadPoolTest, AFailingTaskIsLoggedAndTheWorkerGoesOn) {
  testsupport::LogCapture log;
  std::atomic<bool> ranAfter = false;
  {
    ThreadPool pool(1);
    // An exception that left the thread's function would end the whole process, so the pool has to
    // catch it around the task.
    pool.Submit([] { throw std::runtime_error("boom"); });
    pool.Submit([&] { ranAfter = true; });
    EXPECT_TRUE(WaitFor([&] { return ranAfter.load(); }));
  }
  const std::vector<std::string> errors = log.Logged(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ThreadPool: a task failed: boom");
}

TEST(ThreadPoolTest, HttpGetOnAPoolThreadHandsItsResultBack) {
  LoopbackServer server;
  server.server().Get(
      "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
  ASSERT_TRUE(server.Start());
  ThreadPool pool;
  // The frame loop's side of the hand-over: one slot, filled once by the pool thread.
  std::atomic<engine::HttpResult*> slot = nullptr;
  pool.Submit([&] {
    // The release store pairs with the acquire load below: whoever sees the pointer also sees the
    // complete HttpResult behind it.
    slot.store(new engine::HttpResult(engine::HttpGet(server.Url("/"), 10000, "Android")),
               std::memory_order_release);
  });
  ASSERT_TRUE(WaitFor([&] { return slot.load(std::memory_order_acquire) != nullptr; }));
  // The exchange empties the slot and passes ownership to the unique_ptr, so the result is deleted
  // exactly once.
  std::unique_ptr<engine::HttpResult> result(slot.exchange(nullptr, std::memory_order_acquire));
  EXPECT_TRUE(result->ok) << result->Describe();
  EXPECT_EQ(result->body, "pong");
}

}  // namespace
