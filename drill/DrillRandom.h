#pragma once

#include <cstdint>
#include <optional>

// The drill's random numbers: SplitMix64, a small generator whose whole behaviour is fixed by
// its 64-bit state, so that a seed gives the same deals on the desktop and in the browser
// (the standard library's distributions differ between implementations; this one has none).
class DrillRandom {
 public:
  explicit DrillRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next();
  // A number from 0 to bound - 1, every one equally likely (rejection, no modulo bias). bound > 0.
  uint32_t Below(uint32_t bound);

  // The seed the command line gave this run (--seed N), if any. Without one every drill opening
  // takes a fresh seed from the system.
  static std::optional<uint64_t>& RunSeed();
  // The generator of this run: made on first use from RunSeed (or a fresh seed) and kept, so a
  // seeded run deals the same hands however often the drill is opened.
  static DrillRandom& ForRun();

 private:
  uint64_t state_;
};
