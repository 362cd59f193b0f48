// What a user sees of the app in a window, measured from outside it: the pixels are read back
// from the X server (a private Xvfb, no window manager, no GPU) as it would show them on a
// monitor, input comes through the server's XTEST extension as a real mouse's would, and windows
// are resized by the server as a window manager's drag would. Every figure comes with the same
// figure of a trivial SDL program measured in the same run (window_probe: maps a window and
// presents one frame, and with --echo repaints at once on every mouse event), so that the ratio
// holds across machines and loads.
//  - start-up: launch to the first presented frame (the first frame of the black-out, on a
//    white root window), and launch to the settled chart (the last change of the picture);
//  - input: an X pointer move or press to the changed pixel of the painted cell, at 1280 × 720;
//  - live resize: during a 2 s corner drag at 60 size changes a second, the share of samples in
//    which the window shows the chart; and from the drag's last size change (1920 × 1080) to the
//    new size's picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/App.h"
#include "bench/support/Samples.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XScreen.h"

#ifndef RB_WINDOW_PROBE_PATH
#error "the benchmark's CMakeLists compiles in RB_WINDOW_PROBE_PATH"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using benchsupport::Percentile;
using testsupport::XScreen;
using Clock = std::chrono::steady_clock;
using testsupport::Process;

// A folded cell as the chart draws it.
constexpr XScreen::Rgb kFold{86, 102, 123};

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A private X server of `screen` pixels with its own connection, for one benchmark.
struct Screen {
  explicit Screen(const std::string& screen, const std::vector<std::string>& extra = {})
      : display(screen, 150 + int(::getpid() % 83), 7, extra) {
    if (!display.started()) return;
    display.UseInThisProcess();
    x = std::make_unique<XScreen>();
    if (!x->ok()) x.reset();
  }
  bool ok(benchmark::State& state) const {
    if (!x)
      state.SkipWithError(display.started() ? "cannot connect to the X server" : "could not start Xvfb");
    return x != nullptr;
  }
  std::map<std::string, std::string> env() const { return {{"DISPLAY", display.name()}}; }

  testsupport::PrivateDisplay display;
  std::unique_ptr<XScreen> x;
  std::string why;
};

std::unique_ptr<Process> StartApp(const Screen& screen, const fs::path& data, int width, int height,
                                  const std::string& app = benchsupport::AppPath()) {
  return std::make_unique<Process>(
      std::vector<std::string>{app, "--size", std::to_string(width) + "x" + std::to_string(height),
                               "--data-dir", data.string()},
      screen.env());
}
std::unique_ptr<Process> StartProbe(const Screen& screen, int width, int height, bool echo) {
  std::vector<std::string> argv{RB_WINDOW_PROBE_PATH, std::to_string(width), std::to_string(height)};
  if (echo) argv.push_back("--echo");
  return std::make_unique<Process>(argv, screen.env());
}
void Stop(std::unique_ptr<Process>& process) {
  if (!process) return;
  process->Signal(SIGTERM);
  if (!process->Wait(5s)) {
    process->Signal(SIGKILL);
    process->Wait(5s);
  }
  process.reset();
}

Window WaitForWindow(XScreen& x, const std::string& name, std::chrono::milliseconds timeout = 10s) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    if (Window w = x.Find(name)) return w;
    if (Clock::now() > end) return 0;
    std::this_thread::sleep_for(1ms);
  }
}

// The chart's cells as the screen shows them: the bounding box of the folded cells' colour in
// the window (every cell is folded in a fresh slot), split into 13 × 13.
struct Chart {
  double x0 = 0, y0 = 0, cellWidth = 0, cellHeight = 0;
  // A point in a cell's upper left part, away from its label.
  std::pair<int, int> Point(int row, int column) const {
    return {int(x0 + (column + 0.2) * cellWidth), int(y0 + (row + 0.25) * cellHeight)};
  }
  std::pair<int, int> Centre(int row, int column) const {
    return {int(x0 + (column + 0.5) * cellWidth), int(y0 + (row + 0.5) * cellHeight)};
  }
};
std::optional<Chart> FindChart(XScreen& x, int width, int height) {
  const auto pixels = x.Read(0, 0, width, height);
  if (pixels.empty()) return std::nullopt;
  // Rows that are mostly folded cells, then the columns that are folded in most of those rows:
  // the colour key's swatch and the Fold button have the colour too, but only in a few pixels.
  auto folded = [&](int column, int y) {
    return pixels[size_t(y) * size_t(width) + size_t(column)].Near(kFold, 4);
  };
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  std::vector<int> rows;
  for (int y = 0; y < height; ++y) {
    int count = 0;
    for (int column = 0; column < width; ++column) count += folded(column, y) ? 1 : 0;
    if (count > width * 2 / 5) rows.push_back(y), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  for (int column = 0; column < width; ++column) {
    int count = 0;
    for (int y : rows) count += folded(column, y) ? 1 : 0;
    if (count > int(rows.size()) * 2 / 5) x0 = std::min(x0, column), x1 = std::max(x1, column);
  }
  if (x1 - x0 < 13 * 8 || y1 - y0 < 13 * 8) return std::nullopt;
  return Chart{double(x0), double(y0), double(x1 + 1 - x0) / 13.0, double(y1 + 1 - y0) / 13.0};
}

// Waits until the picture of the window stops changing for `quiet`: the same pixels along the
// window's two middle lines.
bool WaitSettled(XScreen& x, int width, int height, std::chrono::milliseconds quiet,
                 std::chrono::milliseconds timeout = 15s) {
  auto lines = [&] {
    auto row = x.Read(0, height / 2, width, 1);
    auto column = x.Read(width / 3, 0, 1, height);
    row.insert(row.end(), column.begin(), column.end());
    return row;
  };
  const auto end = Clock::now() + timeout;
  auto last = lines();
  auto since = Clock::now();
  while (Clock::now() < end) {
    std::this_thread::sleep_for(5ms);
    auto now = lines();
    if (now != last) {
      last = std::move(now);
      since = Clock::now();
    } else if (Clock::now() - since > quiet &&
               std::any_of(last.begin(), last.end(), [](auto p) { return p.Near(kFold, 4); })) {
      return true;
    }
  }
  return false;
}

// Polls one pixel until it is no longer `before`: the milliseconds from `start`, or -1 past the
// timeout.
double UntilChanged(XScreen& x, std::pair<int, int> at, XScreen::Rgb before, Clock::time_point start,
                    std::chrono::milliseconds timeout = 500ms) {
  const auto end = start + timeout;
  while (Clock::now() < end)
    if (!(x.At(at.first, at.second) == before)) return MillisSince(start);
  return -1;
}

// ---- start-up ------------------------------------------------------------------------------

// Launch → first presented frame and → settled picture, of the app and of the probe, alternated
// in one run; the first run of each warms the caches and is not counted. With $RB_APP_OTHER
// naming another build of the app (an earlier version, for a before and after), that build is
// launched in turn with the others and reported as other_*.
void BM_ScreenStartup(benchmark::State& state) {
  Screen screen("1280x720", {"-wr"});
  if (!screen.ok(state)) return;
  XScreen& x = *screen.x;
  testsupport::TempDir dir("rb-screen-startup-");
  const XScreen::Rgb root = x.At(640, 360);
  const char* otherApp = std::getenv("RB_APP_OTHER");
  std::vector<double> appFirst, appSettled, probeFirst, otherFirst, otherSettled;
  // Points over the window whose last change marks the settled picture.
  std::vector<std::pair<int, int>> points;
  for (int i = 1; i < 8; ++i)
    for (int j = 1; j < 6; ++j) points.push_back({i * 1280 / 8, j * 720 / 6});
  auto sample = [&] {
    std::vector<XScreen::Rgb> out;
    for (auto [px, py] : points) out.push_back(x.At(px, py));
    return out;
  };
  // One launch of an app build: its first frame and its settled picture, or an error.
  auto launch = [&](const std::string& app, const fs::path& data, double& first, double& settled) {
    while (!(x.At(640, 360) == root)) std::this_thread::sleep_for(1ms);
    const auto start = Clock::now();
    auto process = StartApp(screen, data, 1280, 720, app);
    first = UntilChanged(x, {640, 360}, root, start, 5000ms);
    if (first < 0) {
      const std::string why = app + " showed no frame: " + process->Stderr();
      Stop(process);
      return why;
    }
    // The picture's last change within 2 s of the launch is when it settled.
    auto last = sample();
    settled = first;
    while (MillisSince(start) < 2000) {
      auto now = sample();
      if (now != last) {
        settled = MillisSince(start);
        last = std::move(now);
      }
    }
    Stop(process);
    while (!(x.At(640, 360) == root)) std::this_thread::sleep_for(1ms);
    return std::string();
  };
  int run = 0;
  for (auto _ : state) {
    for (int rep = 0; rep < 6; ++rep, ++run) {
      {
        const auto start = Clock::now();
        auto probe = StartProbe(screen, 1280, 720, false);
        const double first = UntilChanged(x, {640, 360}, root, start, 5000ms);
        Stop(probe);
        if (first < 0) {
          state.SkipWithError("the probe showed no frame");
          return;
        }
        if (run > 0) probeFirst.push_back(first);
      }
      double first = 0, settled = 0;
      if (const std::string error = launch(benchsupport::AppPath(), dir.path() / "data", first, settled);
          !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      if (run > 0) appFirst.push_back(first), appSettled.push_back(settled);
      if (!otherApp || !*otherApp) continue;
      if (const std::string error = launch(otherApp, dir.path() / "other-data", first, settled);
          !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      if (run > 0) otherFirst.push_back(first), otherSettled.push_back(settled);
    }
  }
  const double probe = std::max(1e-3, Percentile(probeFirst, 0.5));
  state.counters["app_first_frame_ms"] = Percentile(appFirst, 0.5);
  state.counters["app_settled_ms"] = Percentile(appSettled, 0.5);
  state.counters["probe_first_frame_ms"] = Percentile(probeFirst, 0.5);
  state.counters["first_frame_ratio"] = Percentile(appFirst, 0.5) / probe;
  if (!otherFirst.empty()) {
    state.counters["other_first_frame_ms"] = Percentile(otherFirst, 0.5);
    state.counters["other_settled_ms"] = Percentile(otherSettled, 0.5);
    state.counters["other_first_frame_ratio"] = Percentile(otherFirst, 0.5) / probe;
  }
}
BENCHMARK(BM_ScreenStartup)->Unit(benchmark::kSecond)->Iterations(1);

// ---- input ---------------------------------------------------------------------------------

// An X pointer move (or the press) → the painted cell's pixel changed on the server, over the
// first rows of the chart in slow strokes; and the same for the probe, which repaints at once.
void BM_ScreenInputToPixel(benchmark::State& state) {
  Screen screen("1280x720");
  if (!screen.ok(state)) return;
  XScreen& x = *screen.x;
  testsupport::TempDir dir("rb-screen-input-");
  std::vector<double> app, probe;
  int missed = 0;  // cells whose pixel did not change within the time-out
  for (auto _ : state) {
    {
      auto p = StartProbe(screen, 1280, 720, true);
      if (!WaitForWindow(x, "Window Probe")) {
        state.SkipWithError("the probe opened no window");
        return;
      }
      std::this_thread::sleep_for(300ms);
      for (int i = 0; i < 60; ++i) {
        const auto before = x.At(640, 360);
        std::this_thread::sleep_for(20ms);
        const auto start = Clock::now();
        x.PointerTo(600 + (i % 2) * 80, 360);
        const double ms = UntilChanged(x, {640, 360}, before, start);
        if (ms >= 0) probe.push_back(ms);
      }
      Stop(p);
    }
    auto process = StartApp(screen, dir.path() / "data", 1280, 720);
    if (!WaitForWindow(x, "Range Brush") || !WaitSettled(x, 1280, 720, 500ms)) {
      Stop(process);
      state.SkipWithError("the app did not open its editor");
      return;
    }
    const auto chart = FindChart(x, 1280, 720);
    if (!chart) {
      Stop(process);
      state.SkipWithError("no chart on the screen");
      return;
    }
    for (int row = 0; row < 5; ++row) {
      auto [hx, hy] = chart->Centre(row, 0);
      x.PointerTo(hx, hy);
      std::this_thread::sleep_for(150ms);  // the hover's readout, before the stroke
      for (int column = 0; column < 13; ++column) {
        const auto point = chart->Point(row, column);
        const auto before = x.At(point.first, point.second);
        const auto start = Clock::now();
        if (column == 0) {
          x.Button(true);
        } else {
          auto [cx, cy] = chart->Centre(row, column);
          x.PointerTo(cx, cy);
        }
        const double ms = UntilChanged(x, point, before, start);
        if (ms >= 0)
          app.push_back(ms);
        else
          ++missed;
        std::this_thread::sleep_for(30ms);
      }
      x.Button(false);
      std::this_thread::sleep_for(200ms);
    }
    Stop(process);
  }
  state.counters["app_samples"] = double(app.size());
  state.counters["app_missed"] = double(missed);
  state.counters["app_median_ms"] = Percentile(app, 0.5);
  state.counters["app_p90_ms"] = Percentile(app, 0.9);
  state.counters["probe_median_ms"] = Percentile(probe, 0.5);
  state.counters["probe_p90_ms"] = Percentile(probe, 0.9);
}
BENCHMARK(BM_ScreenInputToPixel)->Unit(benchmark::kSecond)->Iterations(1);

// ---- live resize ---------------------------------------------------------------------------

// Whether the window shows the chart: folded cells along its middle line (the old picture of a
// smaller size counts, a black or empty window does not).
// Three lines, as one may fall on the thin line between two chart rows.
bool ShowsChart(XScreen& x, int width, int height) {
  for (int dy : {0, 7, -13}) {
    const auto line = x.Read(0, height / 2 + dy, width, 1);
    if (std::count_if(line.begin(), line.end(), [](auto p) { return p.Near(kFold, 4); }) >= 20) return true;
  }
  return false;
}

// A 2 s drag of the window's corner between 1280 × 720 and 1920 × 1080, one size change every
// 1/60 s, ending on 1920 × 1080; the screen is sampled between the changes. Then the time from
// that last change until the window shows the new size's settled picture.
void BM_ScreenLiveResize(benchmark::State& state, bool probe) {
  Screen screen("2560x1440");
  if (!screen.ok(state)) return;
  XScreen& x = *screen.x;
  testsupport::TempDir dir("rb-screen-resize-");
  auto process =
      probe ? StartProbe(screen, 1280, 720, false) : StartApp(screen, dir.path() / "data", 1280, 720);
  const Window window = WaitForWindow(x, probe ? "Window Probe" : "Range Brush");
  if (!window) {
    Stop(process);
    state.SkipWithError("no window");
    return;
  }
  x.MoveResize(window, 0, 0, 1280, 720);
  if (!probe && !WaitSettled(x, 1280, 720, 500ms)) {
    Stop(process);
    state.SkipWithError("the app did not open its editor");
    return;
  }
  auto shown = [&](int w, int h) {
    if (!probe) return ShowsChart(x, w, h);
    const auto line = x.Read(0, h / 2, w, 1);
    return std::count_if(line.begin(), line.end(), [](auto p) {
             return p == XScreen::Rgb{40, 40, 40};
           }) >= 20;
  };
  std::vector<double> shares, blackShares, lastToPicture;
  for (auto _ : state) {
    int samples = 0, showing = 0, black = 0;
    const auto start = Clock::now();
    constexpr int kChanges = 120;
    for (int k = 1; k <= kChanges; ++k) {
      // Out and back once and out again, ending on the largest size.
      const double phase = double(k) / kChanges * 3.0;
      const double t = phase <= 1 ? phase : phase <= 2 ? 2 - phase : phase - 2;
      const int w = int(std::lround(1280 + t * 640)), h = int(std::lround(720 + t * 360));
      x.Resize(window, w, h);
      const auto next = start + std::chrono::microseconds(int64_t(k * 1e6 / 60));
      while (Clock::now() < next) {
        ++samples;
        if (shown(w, h)) ++showing;
        const auto mid = x.Read(0, h / 2, w, 1);
        if (std::all_of(mid.begin(), mid.end(), [](auto p) { return p.Black(); })) ++black;
        std::this_thread::sleep_for(2ms);
      }
    }
    const auto last = Clock::now();
    // The settled picture at 1920 × 1080: recorded for 600 ms, the time of its first sample.
    std::vector<std::pair<double, std::vector<XScreen::Rgb>>> timeline;
    while (MillisSince(last) < 600) {
      auto line = x.Read(0, 540, 1920, 1);
      auto column = x.Read(640, 0, 1, 1080);
      line.insert(line.end(), column.begin(), column.end());
      timeline.emplace_back(MillisSince(last), std::move(line));
    }
    double reached = timeline.back().first;
    for (size_t i = timeline.size(); i-- > 0;) {
      if (timeline[i].second != timeline.back().second) break;
      reached = timeline[i].first;
    }
    shares.push_back(100.0 * showing / std::max(1, samples));
    blackShares.push_back(100.0 * black / std::max(1, samples));
    lastToPicture.push_back(reached);
    x.Resize(window, 1280, 720);
    std::this_thread::sleep_for(500ms);
  }
  Stop(process);
  state.counters["showing_percent"] = Percentile(shares, 0.5);
  state.counters["black_percent"] = Percentile(blackShares, 0.5);
  state.counters["last_change_to_picture_ms"] = Percentile(lastToPicture, 0.5);
}
BENCHMARK_CAPTURE(BM_ScreenLiveResize, app, false)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ScreenLiveResize, probe, true)->Unit(benchmark::kSecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
