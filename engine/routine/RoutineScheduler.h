#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

// Resumes suspended routines once per frame: first those waiting one frame, then the timed
// waits that are due, each group in the order the routines suspended.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();

  void Add(std::shared_ptr<RoutineState> state);  // after a routine suspended
  void ResumeDue(uint64_t frame, double now);
  // Runs one step of the routine and cleans up when it finished or was stopped meanwhile.
  static void RunStep(const std::shared_ptr<RoutineState>& state);
  // Frame time from `now` until the next routine is due: 0 when one waits for the next frame,
  // the time left of the nearest timed wait, +infinity when none waits at all.
  double SecondsUntilDue(double now) const;

  // The routine whose step is running now (innermost), for awaiters.
  static RoutineState* current();

 private:
  std::vector<std::shared_ptr<RoutineState>> frameWaiters_;
  std::vector<std::shared_ptr<RoutineState>> timeWaiters_;
  std::vector<std::shared_ptr<RoutineState>> scratch_;
};

}  // namespace engine
