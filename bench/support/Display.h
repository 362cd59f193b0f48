#pragma once

#include <string>

#include "tests/support/PrivateDisplay.h"

namespace benchsupport {

// The benchmark program's private X server (Xvfb) for its window runs: started on first use
// with a screen of `screen` pixels, on the first free display number from `firstNumber` (or
// $RB_XVFB_DISPLAY), and kept until the program ends; this process and the children it starts
// draw on it. False when no server could be started. The first call's arguments hold.
inline bool DisplayReady(const std::string& screen, int firstNumber) {
  static testsupport::PrivateDisplay display(screen, firstNumber, 1);
  static const bool ready = [] {
    if (display.started()) display.UseInThisProcess();
    return display.started();
  }();
  return ready;
}

}  // namespace benchsupport
