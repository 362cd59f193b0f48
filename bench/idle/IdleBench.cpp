// What the editor costs while nobody touches it, in a real window under a private X server:
// after it opened and settled, the frame loop should wait on the window's events, so that no
// frame is run or drawn, the process wakes up at most about once a second and uses next to no
// CPU. Measured on the real loop in this process (frames, wakeups of the loop's thread, CPU of
// the process), and on the built app as its own process, read from /proc/PID/stat and
// /proc/PID/status as a user's tools would.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/startup/InProcessApp.h"
#include "bench/support/App.h"
#include "bench/support/Display.h"
#include "bench/support/OpenEditor.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kSettle = std::chrono::seconds(2);
constexpr auto kMeasured = std::chrono::seconds(5);

using benchsupport::AppPath;
using benchsupport::NoDisplay;

bool DisplayReady() { return benchsupport::DisplayReady("1280x720", 43); }

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// The real loop on the open editor: settle for 2 s, then 5 s measured with nothing happening.
void BM_IdleEditorInWindow(benchmark::State& state) {
  if (!DisplayReady()) {
    state.SkipWithError(NoDisplay());
    return;
  }
  const benchsupport::QuietLog quiet;
  testsupport::TempDir dir("rb-idle-bench-");
  InProcessApp app(dir.path() / "data", 1280, 720, true);
  if (!app.error().empty()) {
    state.SkipWithError(app.error().c_str());
    return;
  }
  for (auto _ : state) {
    const auto start = Clock::now();
    bool marked = false;
    Clock::time_point mark;
    uint64_t drawnAtMark = 0, framesAtMark = 0;
    rusage process0{}, thread0{};
    engine::Engine& engine = app.engine();
    engine::RunFrameLoop(engine, [&](double maxWait) {
      const auto now = Clock::now();
      if (!marked && now - start >= kSettle && InProcessApp::EditorOpened()) {
        marked = true;
        mark = now;
        drawnAtMark = app.render().framesDrawn();
        framesAtMark = engine.frameCount;
        getrusage(RUSAGE_SELF, &process0);
        getrusage(RUSAGE_THREAD, &thread0);
      }
      if (marked && now - mark >= kMeasured) {
        engine.RequestQuit();
        return;
      }
      // The loop may wait for good; the benchmark has to look at the clock now and then.
      const double untilLook =
          std::chrono::duration<double>((marked ? mark + kMeasured : start + kSettle) - now).count();
      app.backend().PumpEvents(engine, &app.render(), std::min(maxWait, std::max(untilLook, 0.001)));
    });
    rusage process1{}, thread1{};
    getrusage(RUSAGE_SELF, &process1);
    getrusage(RUSAGE_THREAD, &thread1);
    const double wall = std::chrono::duration<double>(Clock::now() - mark).count();
    const double cpu = Seconds(process1.ru_utime) + Seconds(process1.ru_stime) - Seconds(process0.ru_utime) -
                       Seconds(process0.ru_stime);
    state.counters["drawn_per_s"] = double(app.render().framesDrawn() - drawnAtMark) / wall;
    state.counters["frames_per_s"] = double(engine.frameCount - framesAtMark) / wall;
    // The benchmark itself looks at the clock once at the end of the settling and once at the
    // end: at most two of these are its own.
    state.counters["wakeups_per_s"] = double(thread1.ru_nvcsw - thread0.ru_nvcsw) / wall;
    state.counters["cpu_percent"] = 100 * cpu / wall;
  }
}
BENCHMARK(BM_IdleEditorInWindow)->Unit(benchmark::kSecond)->Iterations(1);

struct ProcSample {
  double cpuSeconds = 0;
  long contextSwitches = 0;  // voluntary and involuntary, over every thread
  int threads = 0;
};

std::optional<ProcSample> Sample(pid_t pid) {
  ProcSample sample;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the command come the state (field 3) and more; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) sample.cpuSeconds += double(std::stol(field)) / double(sysconf(_SC_CLK_TCK));
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    ++sample.threads;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        sample.contextSwitches += std::stol(line.substr(line.find(':') + 1));
  }
  return sample;
}

// The built app, started like a user starts it, in a window: 2 s to open and settle, 5 s
// measured.
void BM_BuiltAppIdleInWindow(benchmark::State& state) {
  if (!DisplayReady() || !fs::exists(AppPath())) {
    state.SkipWithError(DisplayReady() ? "no built app" : NoDisplay());
    return;
  }
  for (auto _ : state) {
    testsupport::TempDir dir("rb-idle-bench-");
    testsupport::Process app({AppPath(), "--data-dir", (dir.path() / "data").string()},
                             {{"SDL_AUDIODRIVER", "dummy"}});
    std::this_thread::sleep_for(kSettle);
    const auto before = Sample(app.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(kMeasured);
    const auto after = Sample(app.pid());
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    app.Signal(SIGTERM);
    app.Wait(std::chrono::seconds(10));
    if (!before || !after) {
      state.SkipWithError("the app did not run");
      return;
    }
    state.counters["wakeups_per_s"] = double(after->contextSwitches - before->contextSwitches) / wall;
    state.counters["cpu_percent"] = 100 * (after->cpuSeconds - before->cpuSeconds) / wall;
    state.counters["threads"] = after->threads;
  }
}
BENCHMARK(BM_BuiltAppIdleInWindow)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
