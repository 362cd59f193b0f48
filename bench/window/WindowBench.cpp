// The editor in a real window, under a private X server (Xvfb, no window manager, no GPU), as a
// user on a machine without a graphics card sees it:
//  - a painted cell presented: from the moment a mouse motion event is in SDL's queue to the
//    return of the present that puts the repainted cell in the window (the X server has the
//    pixels then), during a drag through the chart, at 1280 × 720, 1920 × 1080 and 3840 × 2160;
//  - a whole editor frame drawn and shown, as after a resize, at the same sizes;
//  - the built app's peak resident memory with the editor open in a window and a stroke
//    painted, and its threads while it idles afterwards (from /proc/PID/status).
// The X server runs on the first free display number: $RB_XVFB_DISPLAY when it is free, else from :41.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/startup/InProcessApp.h"
#include "bench/support/App.h"
#include "bench/support/ChartDrag.h"
#include "bench/support/Display.h"
#include "bench/support/OpenEditor.h"
#include "bench/support/Samples.h"
#include "bench/support/WindowInput.h"
#include "editor/TouchController.h"
#include "range/HandChart.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using benchsupport::AppPath;
using benchsupport::NoDisplay;
using benchsupport::Percentile;
using benchsupport::PushMouse;
using testsupport::Process;

// The private X server for the whole run, large enough for a 3840 × 2160 window.
constexpr const char* kScreen = "3840x2160";
constexpr int kFirstDisplay = 41;
bool DisplayReady() { return benchsupport::DisplayReady(kScreen, kFirstDisplay); }

// The editor open in a window of the benchmark's size (its two arguments), or null with the
// benchmark skipped when there is no X server or the editor did not open.
std::unique_ptr<InProcessApp> OpenWindowEditor(benchmark::State& state) {
  if (!benchsupport::DisplayReadyOrSkip(state, kScreen, kFirstDisplay)) return nullptr;
  return benchsupport::OpenEditorOrSkip(state, int(state.range(0)), int(state.range(1)), true);
}

// Mouse motion into SDL's queue → the frame that paints the entered cell, presented. The drag
// snakes through the chart row by row, so every move enters a neighbour; each pass paints the
// other of two mixes, so every entered cell really changes.
void BM_WindowCellPresented(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = OpenWindowEditor(state);
  if (!opened) return;
  InProcessApp& app = *opened;
  std::string problem;
  const auto path = benchsupport::SnakeThroughChart([&](int row, int column) {
    return benchsupport::ScreenOf("Table/Parent/" + HandChart::HandAt(row, column) + "/ClickTarget",
                                  &problem);
  });
  if (!path) {
    state.SkipWithError(problem.c_str());
    return;
  }
  // The events go into SDL's own queue, as the X server's would, and through the backend's pump.
  benchsupport::DragBackAndForth(
      state, *path,
      {[&](engine::PointerEvent::Kind kind, engine::Vec2 pixel) {
         PushMouse(kind == engine::PointerEvent::Down ? SDL_MOUSEBUTTONDOWN
                   : kind == engine::PointerEvent::Up ? SDL_MOUSEBUTTONUP
                                                      : SDL_MOUSEMOTION,
                   pixel);
         app.Frame();
       },
       [&] { return app.render().framesDrawn(); },
       [&](engine::Vec2 pixel) { return benchsupport::RedrewAt(app.render(), pixel); }});
}
BENCHMARK(BM_WindowCellPresented)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

// A whole editor frame drawn and shown in the window, as after a resize: the picture is marked
// lost, and the next frame redraws all of it and presents the whole window.
void BM_WindowFullRedraw(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = OpenWindowEditor(state);
  if (!opened) return;
  InProcessApp& app = *opened;
  std::vector<double> millis;
  uint64_t drawn = 0, partial = 0;
  for (auto _ : state) {
    const uint64_t drawnBefore = app.render().framesDrawn(),
                   partialBefore = app.render().partialFramesDrawn();
    const auto start = std::chrono::steady_clock::now();
    app.render().MarkDirty();
    app.Frame();
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    drawn += app.render().framesDrawn() - drawnBefore;
    partial += app.render().partialFramesDrawn() - partialBefore;
  }
  // 1 and 0 when every timed frame was drawn, and drawn in full.
  state.counters["drawn_per_frame"] = double(drawn) / double(state.iterations());
  state.counters["partial_per_frame"] = double(partial) / double(state.iterations());
  state.counters["median_ms"] = Percentile(millis, 0.5);
  state.counters["p99_ms"] = Percentile(millis, 0.99);
}
BENCHMARK(BM_WindowFullRedraw)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// One value of /proc/PID/status ("Threads", "VmHWM" in kB), or -1.
long StatusValue(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return -1;
}

// The built app in a 1280 × 720 window on its real loop: the editor opens, a stroke crosses
// the first row, then it idles for 3 s and quits. Peak memory is the process's high-water mark;
// idle threads are the most seen from 1 s after the stroke until the quit.
void BM_WindowAppPeakRssAndIdleThreads(benchmark::State& state) {
  if (!DisplayReady() || !fs::exists(AppPath())) {
    state.SkipWithError(DisplayReady() ? "no built app" : NoDisplay());
    return;
  }
  std::string row = "drag";
  for (int column = 0; column < HandChart::kRows; ++column)
    row += " Table/Parent/" + HandChart::HandAt(0, column) + "/ClickTarget";
  std::vector<double> peaks, threads, idleThreads;
  for (auto _ : state) {
    testsupport::TempDir dir("rb-window-bench-");
    const fs::path script = dir.path() / "script.txt";
    const fs::path marker = dir.path() / "stroke.png";
    {
      std::ofstream out(script);
      // The screenshot after the stroke tells this side when the idle time begins.
      out << "wait 40\n" << row << "\nwait 2\nscreenshot " << marker.string() << "\nwait 3s\nquit\n";
    }
    Process app({AppPath(), "--size", "1280x720", "--data-dir", (dir.path() / "data").string(), "--script",
                 script.string()});
    long peakKb = 0, mostThreads = 0, mostIdle = 0;
    std::chrono::steady_clock::time_point strokeDone{};
    while (app.Running()) {
      const long hwm = StatusValue(app.pid(), "VmHWM");
      const long count = StatusValue(app.pid(), "Threads");
      peakKb = std::max(peakKb, hwm);
      mostThreads = std::max(mostThreads, count);
      const auto now = std::chrono::steady_clock::now();
      if (strokeDone == std::chrono::steady_clock::time_point{} && fs::exists(marker)) strokeDone = now;
      if (strokeDone != std::chrono::steady_clock::time_point{} && now - strokeDone > 1s &&
          now - strokeDone < 2800ms)
        mostIdle = std::max(mostIdle, count);
      std::this_thread::sleep_for(20ms);
    }
    if (app.Wait() != 0 || peakKb <= 0) {
      state.SkipWithError(("the app failed: " + app.Stderr()).c_str());
      return;
    }
    peaks.push_back(double(peakKb) / 1024.0);
    threads.push_back(double(mostThreads));
    idleThreads.push_back(double(mostIdle));
  }
  state.counters["peak_rss_MB"] = Percentile(peaks, 1.0);
  state.counters["threads_max"] = Percentile(threads, 1.0);
  state.counters["idle_threads"] = Percentile(idleThreads, 1.0);
}
BENCHMARK(BM_WindowAppPeakRssAndIdleThreads)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
