#pragma once

// A stroke through the whole chart, for benchmarks of the frames of a drag: every timed move
// enters a new cell and really changes it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bench/support/Samples.h"
#include "editor/TouchController.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvent.h"
#include "range/HandChart.h"

namespace benchsupport {

// The chart's cells in the order a snaking drag enters them: row by row, every other row from
// the right, so that every move reaches a neighbour. `pixel(row, column)` gives a cell's window
// pixel, or nothing when the cell cannot be found; then so does this.
template <class Pixel>
std::optional<std::vector<engine::Vec2>> SnakeThroughChart(Pixel pixel) {
  std::vector<engine::Vec2> path;
  for (int row = 0; row < HandChart::kRows; ++row)
    for (int k = 0; k < HandChart::kRows; ++k) {
      const int column = row % 2 == 0 ? k : HandChart::kRows - 1 - k;
      const std::optional<engine::Vec2> at = pixel(row, column);
      if (!at) return std::nullopt;
      path.push_back(*at);
    }
  return path;
}

// What a drag needs from the app: `send` delivers one pointer event at a pixel and runs the
// frame that takes it; `framesDrawn` counts the frames drawn so far; `redrewAt` tells whether
// the last drawn frame redrew that pixel.
struct DragHooks {
  std::function<void(engine::PointerEvent::Kind kind, engine::Vec2 pixel)> send;
  std::function<uint64_t()> framesDrawn;
  std::function<bool(engine::Vec2 pixel)> redrewAt;
};

// A RenderSystem's answer for DragHooks::redrewAt: the last frame's redrawn boxes hold the pixel.
template <class Render>
bool RedrewAt(const Render& render, engine::Vec2 pixel) {
  for (const auto& box : render.lastRedrawnBoxes())
    if (pixel.x >= float(box.x0) && pixel.x < float(box.x1) && pixel.y >= float(box.y0) &&
        pixel.y < float(box.y1))
      return true;
  return false;
}

// Runs the benchmark's iterations as one drag back and forth through `path`: each iteration is
// one move to the next point and the frame that takes it, timed from before the event is sent
// to the end of that frame. At either end, untimed, the drag is released (which saves), the mix
// switches between Raise 1 and Fold 1 so that the next pass changes every cell again, and the
// drag is pressed again where it turned. Sets median_ms, p99_ms and max_ms, drawn_per_frame (1
// when every timed frame was really drawn: an unchanged frame would skip the drawing) and
// redrawn_at_pointer (1 when every timed frame redrew the cell the pointer entered).
inline void DragBackAndForth(benchmark::State& state, const std::vector<engine::Vec2>& path,
                             const DragHooks& hooks) {
  size_t next = 0;
  int direction = 1;
  bool raise = true;
  hooks.send(engine::PointerEvent::Down, path[next]);
  next = 1;
  std::vector<double> millis;
  uint64_t drawn = 0, redrawn = 0;
  for (auto _ : state) {
    const uint64_t drawnBefore = hooks.framesDrawn();
    const auto start = std::chrono::steady_clock::now();
    hooks.send(engine::PointerEvent::Move, path[next]);
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const uint64_t drawnNow = hooks.framesDrawn() - drawnBefore;
    drawn += drawnNow;
    if (drawnNow && hooks.redrewAt(path[next])) ++redrawn;
    const bool passDone = direction > 0 ? next + 1 == path.size() : next == 0;
    if (!passDone) {
      next += size_t(direction);
      continue;
    }
    state.PauseTiming();
    hooks.send(engine::PointerEvent::Up, path[next]);
    raise = !raise;
    TouchController::SetParameter(raise ? "Raise" : "Fold", 1.0f);
    direction = -direction;
    hooks.send(engine::PointerEvent::Down, path[next]);
    next += size_t(direction);
    state.ResumeTiming();
  }
  state.counters["drawn_per_frame"] = double(drawn) / double(state.iterations());
  state.counters["redrawn_at_pointer"] = double(redrawn) / double(state.iterations());
  state.counters["median_ms"] = Percentile(millis, 0.5);
  state.counters["p99_ms"] = Percentile(millis, 0.99);
  state.counters["max_ms"] = Percentile(millis, 1.0);
  hooks.send(engine::PointerEvent::Up, path[next]);
}

}  // namespace benchsupport
