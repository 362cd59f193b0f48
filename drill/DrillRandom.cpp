/*
 * Produces the drill's random numbers from one 64-bit state and keeps a single generator for the
 * run in the current engine's statics.
 */
#include "drill/DrillRandom.h"

#include <chrono>
#include <random>

#include "engine/core/Engine.h"

namespace {

struct RunRandom {
  std::optional<uint64_t> seed;
  std::optional<DrillRandom> generator;
};

RunRandom& Run() { return engine::Engine::Current().Statics<RunRandom>(); }

}  // namespace

uint64_t DrillRandom::Next() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint32_t DrillRandom::Below(uint32_t bound) {
  // Values under `threshold` would make the low numbers a little more likely; they are drawn again.
  const uint64_t threshold = (0 - static_cast<uint64_t>(bound)) % bound;
  for (;;) {
    const uint64_t x = Next();
    if (x >= threshold) return static_cast<uint32_t>(x % bound);
  }
}

std::optional<uint64_t>& DrillRandom::RunSeed() { return Run().seed; }

DrillRandom& DrillRandom::ForRun() {
  RunRandom& run = Run();
  // The seed is read on the first call alone; setting RunSeed after that has no effect on the
  // generator.
  if (!run.generator) {
    uint64_t seed = 0;
    if (run.seed) {
      seed = *run.seed;
    } else {
      std::random_device device;
      seed = (static_cast<uint64_t>(device()) << 32) ^ device() ^
             static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    run.generator.emplace(seed);
  }
  return *run.generator;
}
