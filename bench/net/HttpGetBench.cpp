// A 1 MB GET over loopback, run the way the GET client runs it: on a pool thread, with the
// result handed back through one slot that the calling thread polls.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/HttpGet.h"
#include "engine/net/ThreadPool.h"

namespace {

// Server and pool are set up once, outside the timed loop, so an iteration covers the submit, the
// transfer and the handover, not thread start-up.
void BM_HttpGet1MbOnPoolThread(benchmark::State& state) {
  httplib::Server server;
  const std::string body(1'000'000, 'a');
  server.Get("/mb",
             [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
  // Binding before the serving thread starts makes the port known for the URL, and the early
  // return leaves no thread to join.
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    state.SkipWithError("no loopback port");
    return;
  }
  std::thread serving([&] { server.listen_after_bind(); });
  // Waits at most 500 × 2 ms, about one second, for the listener.
  for (int i = 0; i < 500 && !server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/mb";

  engine::ThreadPool pool(1);
  for (auto _ : state) {
    std::atomic<engine::HttpResult*> slot = nullptr;
    pool.Submit([&] {
      // The release store pairs with the acquire exchange below, so the result's fields are
      // visible once its pointer is.
      slot.store(new engine::HttpResult(engine::HttpGet(url, 10000, "Android")), std::memory_order_release);
    });
    engine::HttpResult* raw = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((raw = slot.exchange(nullptr, std::memory_order_acquire)) == nullptr &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    std::unique_ptr<engine::HttpResult> result(raw);
    // A null result means the deadline passed; the size comparison also rejects a truncated body.
    if (!result || !result->ok || result->body.size() != body.size()) {
      state.SkipWithError("the request failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
  pool.Shutdown();
  // listen_after_bind blocks its thread until the server stops, so stop must precede join.
  server.stop();
  serving.join();
}
BENCHMARK(BM_HttpGet1MbOnPoolThread)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
