#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/PrivateDisplay.h"

namespace benchsupport {

// The benchmark program's private X server (Xvfb) for its window runs: started on first use
// with a screen of `screen` pixels, on the first free display number from `firstNumber` (or
// $RB_XVFB_DISPLAY), and kept until the program ends; this process and the children it starts
// draw on it. False when no server could be started. The first call's arguments hold.
inline testsupport::PrivateDisplay& Display(const std::string& screen, int firstNumber) {
  static testsupport::PrivateDisplay display(screen, firstNumber, 1);
  return display;
}
inline bool DisplayReady(const std::string& screen, int firstNumber) {
  static const bool ready = [&] {
    testsupport::PrivateDisplay& display = Display(screen, firstNumber);
    if (display.started()) display.UseInThisProcess();
    return display.started();
  }();
  return ready;
}
// Why DisplayReady is false, for a benchmark's skip message.
inline std::string DisplayFailure() { return "no private X server: " + Display("", 0).failure(); }
// The same as a C string that lives as long as the program, as SkipWithError wants it.
inline const char* NoDisplay() {
  static const std::string why = DisplayFailure();
  return why.c_str();
}
// DisplayReady, or false with the benchmark skipped and the server's own reason given.
inline bool DisplayReadyOrSkip(benchmark::State& state, const std::string& screen, int firstNumber) {
  if (DisplayReady(screen, firstNumber)) return true;
  state.SkipWithError(NoDisplay());
  return false;
}

}  // namespace benchsupport
