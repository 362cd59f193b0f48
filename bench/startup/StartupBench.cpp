// What a user waits for and what the app costs while it runs, at 1280 × 720:
//  - start-up: from the moment the process is started to the first frame with the editor in it
//    presented in a window (under a private X server), without the 0.2 s black-out (frames run
//    back to back on a fixed step, so the black-out costs only its frames' work and none of its
//    waiting). Measured exactly, in a child process that puts the app together the way main
//    does and stamps the monotonic clock right after the present, in a window and on the
//    headless surface; and as a bound, by running the built app on a script that quits in the
//    frame the editor opens and timing it to its exit (which adds the quit frame and the
//    teardown);
//  - the built app's peak resident memory over a headless run with the editor open and a stroke
//    painted (the child's own ru_maxrss, from wait4);
//  - one editor frame while a drag enters one new cell: pointer event, ray cast, painting the
//    cell and drawing the changed frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/startup/InProcessApp.h"
#include "bench/support/App.h"
#include "bench/support/ChartDrag.h"
#include "bench/support/Display.h"
#include "bench/support/OpenEditor.h"
#include "bench/support/Samples.h"
#include "editor/Layout_Title.h"
#include "editor/TouchController.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/PointerInput.h"
#include "range/HandChart.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kChildFlag = "--startup-child";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

int64_t MonotonicNanos() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

using benchsupport::AppPath;
using benchsupport::NoDisplay;
using benchsupport::Percentile;
using testsupport::TempDir;

struct ChildRun {
  bool ok = false;
  int code = -1;
  int64_t startedNs = 0;  // just before fork
  int64_t endedNs = 0;    // when wait4 returned
  long maxRssKb = 0;
  std::string out;
};

// Starts argv (stdout into a pipe, stderr discarded) and waits for it. The clock is read just
// before the fork, so what is measured includes exec and the dynamic loader.
ChildRun Spawn(const std::vector<std::string>& argv) {
  ChildRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return run;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  run.startedNs = MonotonicNanos();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, 0);
    ::dup2(pipeFds[1], 1);
    ::dup2(devNull, 2);
    ::close(pipeFds[0]);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return run;
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.endedNs = MonotonicNanos();
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.maxRssKb = usage.ru_maxrss;  // kilobytes on Linux
  run.ok = run.code == 0;
  return run;
}

// What the start-up child reports: the clock at its main, when the first frame began (the
// store, SDL and the start scene are ready by then), right after OnActiveLayout returned, right
// after the first frame with the editor in it was presented, and the frame in which the editor
// opened.
struct Stamp {
  int64_t mainNs = 0;
  int64_t firstFrameNs = 0;
  int64_t openedNs = 0;
  int64_t presentedNs = 0;
  uint64_t frame = 0;
};

std::optional<Stamp> ParseStamp(const std::string& text) {
  Stamp stamp;
  if (std::sscanf(text.c_str(), "%" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNu64, &stamp.mainNs,
                  &stamp.firstFrameNs, &stamp.openedNs, &stamp.presentedNs, &stamp.frame) != 5)
    return std::nullopt;
  return stamp;
}

// The private X server for the window runs, started once by the parent; the children inherit
// its DISPLAY.
bool DisplayReady() { return benchsupport::DisplayReady("1280x720", 47); }

// The child: the app as main assembles it, on a fixed step like `--fixed-step`, in a window or
// headless. The Late hook runs after the frame's routines, among them the layout controller's,
// which calls OnActiveLayout; the first frame whose Late hook sees the editor open is the one in
// which OnActiveLayout returned. The Draw hook added after the drawing's runs right after that
// frame was drawn and presented.
int RunStartupChild(const char* dataDir, bool window) {
  const int64_t mainNs = MonotonicNanos();
  InProcessApp app(dataDir, kWidth, kHeight, window);
  if (!app.error().empty()) {
    std::fprintf(stderr, "%s\n", app.error().c_str());
    return 1;
  }
  int64_t firstFrameNs = 0;
  int64_t openedNs = 0;
  int64_t presentedNs = 0;
  uint64_t frame = 0;
  uint64_t drawnBefore = 0;
  engine::Engine& engine = app.engine();
  engine.AddHook(engine::Engine::Phase::Late, [&] {
    drawnBefore = app.render().framesDrawn();
    if (openedNs != 0 || !InProcessApp::EditorOpened()) return;
    openedNs = MonotonicNanos();
    frame = engine.frameCount;
  });
  engine.AddHook(engine::Engine::Phase::Draw, [&] {
    if (openedNs == 0 || presentedNs != 0 || app.render().framesDrawn() == drawnBefore) return;
    presentedNs = MonotonicNanos();
    engine.RequestQuit();
  });
  engine::RunFrameLoop(engine,
                       [&](double maxWait) {
                         if (firstFrameNs == 0) firstFrameNs = MonotonicNanos();
                         app.backend().PumpEvents(engine, &app.render(), maxWait);
                       },
                       {.fixedStep = true});
  if (presentedNs == 0) return 1;
  std::printf("%" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRIu64 "\n", mainNs, firstFrameNs, openedNs,
              presentedNs, frame);
  return 0;
}

std::string SelfPath() {
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).string();
}

// Process start to the first frame with the editor presented, on a first start (an empty data
// folder: the store is created and the language and slot 1 are written, each write synced).
// Argument 1: in a window under Xvfb; 0: on the headless surface.
void BM_StartupToFirstEditorFrame(benchmark::State& state) {
  const bool window = state.range(0) != 0;
  if (window && !DisplayReady()) {
    state.SkipWithError(NoDisplay());
    return;
  }
  std::vector<double> total, loading, setup, frames, present;
  uint64_t frame = 0;
  for (auto _ : state) {
    TempDir dir("rb-startup-bench-");
    const ChildRun run = Spawn({SelfPath(), std::string(kChildFlag), (dir.path() / "data").string(),
                                window ? "window" : "headless"});
    const auto stamp = run.ok ? ParseStamp(run.out) : std::nullopt;
    if (!stamp) {
      state.SkipWithError("the start-up child failed");
      return;
    }
    const double seconds = double(stamp->presentedNs - run.startedNs) / 1e9;
    state.SetIterationTime(seconds);
    total.push_back(seconds * 1e3);
    loading.push_back(double(stamp->mainNs - run.startedNs) / 1e6);
    setup.push_back(double(stamp->firstFrameNs - stamp->mainNs) / 1e6);
    frames.push_back(double(stamp->openedNs - stamp->firstFrameNs) / 1e6);
    present.push_back(double(stamp->presentedNs - stamp->openedNs) / 1e6);
    frame = stamp->frame;
  }
  state.counters["median_ms"] = Percentile(total, 0.5);
  state.counters["max_ms"] = Percentile(total, 1.0);
  state.counters["exec_to_main_ms"] = Percentile(loading, 0.5);
  state.counters["setup_ms"] = Percentile(setup, 0.5);
  state.counters["frames_ms"] = Percentile(frames, 0.5);
  state.counters["draw_and_present_ms"] = Percentile(present, 0.5);
  state.counters["open_frame"] = double(frame);
}
BENCHMARK(BM_StartupToFirstEditorFrame)
    ->ArgName("window")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The frame in which OnActiveLayout returns, learnt once from the start-up child.
uint64_t OpenFrame() {
  static const uint64_t frame = [] {
    TempDir dir("rb-startup-bench-");
    const ChildRun run =
        Spawn({SelfPath(), std::string(kChildFlag), (dir.path() / "data").string(), "headless"});
    const auto stamp = run.ok ? ParseStamp(run.out) : std::nullopt;
    return stamp ? stamp->frame : uint64_t(0);
  }();
  return frame;
}

// Runs the built app headless on a fixed step with a script, on an empty data folder.
ChildRun RunApp(const std::vector<std::string>& script) {
  TempDir dir("rb-startup-bench-");
  const fs::path file = dir.path() / "script.txt";
  {
    std::ofstream out(file);
    for (const std::string& line : script) out << line << "\n";
  }
  return Spawn({AppPath(), "--headless", "--fixed-step", "--size", "1280x720", "--data-dir",
                (dir.path() / "data").string(), "--script", file.string()});
}

// The same start-up through the built app itself: the script ends the run right after the
// frame in which the editor opened, and the time runs to the process's exit, so it is an upper
// bound that also holds the teardown (engine, SDL, the store's last checkpoint).
void BM_BuiltAppStartupToExitAfterOpening(benchmark::State& state) {
  const uint64_t frame = OpenFrame();
  if (frame == 0 || !fs::exists(AppPath())) {
    state.SkipWithError("no open frame or no built app");
    return;
  }
  std::vector<double> total;
  for (auto _ : state) {
    const ChildRun run = RunApp({"wait " + std::to_string(frame), "quit"});
    if (!run.ok) {
      state.SkipWithError("the app failed");
      return;
    }
    const double seconds = double(run.endedNs - run.startedNs) / 1e9;
    state.SetIterationTime(seconds);
    total.push_back(seconds * 1e3);
  }
  state.counters["median_ms"] = Percentile(total, 0.5);
  state.counters["max_ms"] = Percentile(total, 1.0);
  state.counters["frames_run"] = double(frame);
}
BENCHMARK(BM_BuiltAppStartupToExitAfterOpening)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The built app's peak resident memory: the editor opened, its fade-in over, a stroke across
// the whole first row, the release saved, then a second stroke in out-of-range mode.
void BM_BuiltAppPeakRss(benchmark::State& state) {
  if (!fs::exists(AppPath())) {
    state.SkipWithError("no built app");
    return;
  }
  std::string row = "drag";
  for (int column = 0; column < HandChart::kRows; ++column)
    row += " Table/Parent/" + HandChart::HandAt(0, column) + "/ClickTarget";
  std::vector<double> peaks;
  for (auto _ : state) {
    const ChildRun run =
        RunApp({"wait 40", row, "wait 2", "tap OutOfRange/Button/ClickTarget", row, "wait 2", "quit"});
    if (!run.ok) {
      state.SkipWithError("the app failed");
      return;
    }
    peaks.push_back(double(run.maxRssKb) / 1024.0);
  }
  state.counters["peak_rss_MB"] = Percentile(peaks, 1.0);
}
BENCHMARK(BM_BuiltAppPeakRss)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window pixel of a cell's hit-area centre: the camera shows 720 units of height centred
// on the origin with y up.
engine::Vec2 CellPixel(const engine::Node& cell) {
  const engine::Node* target = cell.Find("ClickTarget");
  const auto* box = target ? target->GetComponent<engine::BoxCollider>() : nullptr;
  const engine::Vec3 centre =
      box ? target->transform().world().MultiplyPoint(box->center()) : cell.transform().world().Translation();
  const float scale = float(kHeight) / 720.0f;
  return {float(kWidth) / 2 + centre.x * scale, float(kHeight) / 2 - centre.y * scale};
}

// One frame of a drag in which the pointer enters one new cell: its Move event, the ray cast,
// the enter handler painting the cell and redrawing its strips, and the draw of the changed
// frame. The drag snakes through the chart row by row, so every move reaches a neighbour; each
// pass paints the other of two mixes (Raise 1, Fold 1), so every entered cell really changes.
// Press, release (with its save) and the change of mix between passes are not timed.
void BM_EditorFrameEnteringOneCell(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = benchsupport::OpenEditorOrSkip(state, kWidth, kHeight);
  if (!opened) return;
  InProcessApp& app = *opened;
  const auto path = benchsupport::SnakeThroughChart([](int row, int column) -> std::optional<engine::Vec2> {
    const auto* cell = Layout_Title::cellTF().Find(HandChart::HandAt(row, column));
    if (!cell || !cell->get()) return std::nullopt;
    return CellPixel(*cell->get());
  });
  if (!path) {
    state.SkipWithError("the chart is not built");
    return;
  }
  benchsupport::DragBackAndForth(
      state, *path,
      {[&](engine::PointerEvent::Kind kind, engine::Vec2 pixel) {
         engine::PointerInput::Enqueue({0, kind, pixel});
         app.Frame();
       },
       [&] { return app.render().framesDrawn(); },
       [&](engine::Vec2 pixel) { return benchsupport::RedrewAt(app.render(), pixel); }});
}
BENCHMARK(BM_EditorFrameEnteringOneCell)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == kChildFlag)
    return RunStartupChild(argv[2], std::string_view(argv[3]) == "window");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
