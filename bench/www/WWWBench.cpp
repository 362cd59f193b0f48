// The GET client end to end over loopback, and what a request in flight costs the frame loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "l4/services/L4_WWW.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A loopback server with a 1 MB body and an answer that is held back until released (bounded
// to a minute, so a broken run cannot hang).
class BenchServer {
 public:
  BenchServer() : body_(1'000'000, 'a') {
    server_.server().Get("/mb", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body_, "text/plain");
    });
    server_.server().Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 60000 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      res.set_content("done", "text/plain");
    });
    started_ = server_.Start();
  }
  ~BenchServer() { release_ = true; }

  bool started() const { return started_; }
  std::string Url(const std::string& path) const { return server_.Url(path); }
  size_t bodySize() const { return body_.size(); }
  void Release() { release_ = true; }

 private:
  std::string body_;
  std::atomic<bool> release_ = false;
  bool started_ = false;
  LoopbackServer server_;  // last: stopped first, while the handlers' state is still there
};

// Steps frames back to back until the flag is set; false after ten seconds.
bool StepUntil(engine::Engine& engine, const bool& flag) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!flag && std::chrono::steady_clock::now() < deadline) engine.Step(kFrame);
  return flag;
}

// From the call of GetServerResponceAsync to the run of successAction with the whole body.
void BM_WWWGet1MbCallToCallback(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  BenchServer server;
  if (!server.started()) {
    state.SkipWithError("no loopback port");
    return;
  }
  engine::Engine engine;
  const std::string url = server.Url("/mb");
  for (auto _ : state) {
    bool done = false;
    size_t received = 0;
    L4_WWW::GetServerResponceAsync(
        url, 10.0f,
        [&](const std::string& body) {
          received = body.size();
          done = true;
        },
        [&](const std::string&) { done = true; });
    if (!StepUntil(engine, done) || received != server.bodySize()) {
      state.SkipWithError("the request failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(server.bodySize()));
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_WWWGet1MbCallToCallback)->Unit(benchmark::kMillisecond)->Iterations(50);

// One Engine::Step with the client's node present, with (argument 1) or without (0) a request
// in flight; the difference is the main thread's per-frame cost of a request.
void BM_WWWStepWithRequestInFlight(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  BenchServer server;
  if (!server.started()) {
    state.SkipWithError("no loopback port");
    return;
  }
  const bool inFlight = state.range(0) != 0;
  {
    engine::Engine engine;
    L4_WWW::Initialize();
    bool done = false;
    if (inFlight) {
      L4_WWW::GetServerResponceAsync(
          server.Url("/hold"), 120.0f, [&](const std::string&) { done = true; },
          [&](const std::string&) { done = true; });
    }
    engine.Step(kFrame);  // the request goes to the pool here
    for (auto _ : state) engine.Step(kFrame);
    if (inFlight && (done || !L4_WWW::isConnecting())) state.SkipWithError("the request ended early");
    server.Release();
    if (inFlight) StepUntil(engine, done);
  }
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_WWWStepWithRequestInFlight)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
