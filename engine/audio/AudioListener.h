#pragma once

namespace engine {

// The global output volume of the running engine, applied on top of every source's volume.
class AudioListener {
 public:
  // 0 silent to 1 full; clamped, and a value that is not a finite number is taken as 0.
  static void SetVolume(float volume);
  static float volume();
};

}  // namespace engine
