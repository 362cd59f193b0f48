#pragma once

// The screen metrics that start-up measures and the rest of the framework reads. The values are
// class-wide (one screen per run) and live in the running engine, so every engine starts with
// the design size 1280 × 720 and an aspect ratio of 1 until the Initializer has run.
class L4 {
 public:
  L4() = delete;

  // Width of the design area in units: 1280, or 960 on screens narrower than 1.4 : 1.
  static float& baseWidth();
  // Height of the design area in units; always 720 after start-up.
  static float& baseHeight();
  // The screen's width divided by its height, in pixels.
  static float& realAspectRatio();
};
