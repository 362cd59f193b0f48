#pragma once

#include <cstdint>

namespace engine {

// Frame time of the running engine. One value for the whole of a frame.
class Time {
 public:
  static float time();  // scaled seconds since the engine started, at this frame
  static float deltaTime();  // scaled length of this frame
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
