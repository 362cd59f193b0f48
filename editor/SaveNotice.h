#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Node;
}

// The editor's word on saving. While a slot's save is pending (see PendingSaves), a short
// notice beside the chart says so: "not saved yet" while the file is only busy, "changes
// cannot be saved" while the store refuses the writes. It stays until a save succeeds.
//
// It also owns the two timed waits around saving, so the app wakes only when one is due: while
// a save is pending, one that tries it again every kRetrySeconds; after a save, one that lets
// the store do its deferred work (folding its journal into the file) once the editor has been
// idle for kIdleSeconds, so no stroke pays for that.
class SaveNotice : public engine::ComponentT<SaveNotice> {
 public:
  static constexpr double kRetrySeconds = 3.0;
  static constexpr double kIdleSeconds = 1.0;

  const char* TypeName() const override { return "SaveNotice"; }

  // Puts the notice (hidden) on the editor screen; the screen calls it when it opens.
  static void Attach(engine::Node& screenRoot);
  // After every save: shows, words or hides the notice for the current status, and starts the
  // wait that is due next. Does nothing while no editor screen is open.
  static void Refresh();
  // Words the notice for the stored language (with the editor's other labels).
  static void Localize();

  // The notice's text as shown now, empty while it is hidden (for tests).
  static std::string Text();

 private:
  engine::Routine RetryRoutine();
  engine::Routine IdleRoutine();
  void Show();

  engine::RoutineHandle retry_;
  engine::RoutineHandle idle_;
};
