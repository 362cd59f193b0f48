#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "drill/DrillRecord.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Result.h"
#include "range/RangeMaps.h"

// The slot saves the store has not taken yet. A save that the store refuses (a full disk, a
// file another program holds locked, a schema or trigger that rejects the row) is kept here with
// the whole range and flags of its slot, so nothing the user painted is lost; it is tried again
// with the next save and by the editor's retry wait, and loading that slot shows what is kept
// here, not the older stored text. A newer save of the same slot replaces its pending one.
//
// Class-wide state of the running engine, like the editor's slots: it outlives the screen, so
// the app can make a last try when it quits.
class PendingSaves {
 public:
  enum class Status {
    kSaved,    // nothing pending
    kWaiting,  // the store is busy (another program holds its lock): it will very likely pass soon
    kFailing,  // the store refuses the writes; they are kept and tried again all the same
  };

  struct Entry {
    RangeParams range;
    OutOfRangeMap flags;
  };

  // Saves slot's range and flags, together with every save still pending. Gives the status
  // after the attempt.
  static Status Save(engine::KeyValueStore& store, int32_t slot, RangeParams range, OutOfRangeMap flags);
  // Tries every pending save again (nothing happens when none is pending).
  static Status Retry(engine::KeyValueStore& store);
  // The last try when the app quits, of the slots' saves and of the drill records: fails,
  // naming what is lost, when some save is still refused.
  static engine::Result<void> SaveBeforeExit(engine::KeyValueStore& store);

  // A drill record the store refused (`error`): kept until it is saved, so that the last try at
  // quit can make it, and a drill opened again on the slot goes on from it. The drill screen
  // tries it again with its next answer and when it is left, and says when it was saved.
  static void KeepDrillRecord(int32_t slot, DrillRecord record, std::string error);
  static void DrillRecordSaved(int32_t slot);
  // The slot's drill record the store has not taken yet, or null.
  static const DrillRecord* FindDrillRecord(int32_t slot);

  // What slot's pending save holds, or null when the slot has nothing pending.
  static const Entry* Find(int32_t slot);
  static bool empty();
  static Status status();
  // The store's reason for the last refusal, empty once everything is saved.
  static const std::string& lastError();
  // Forgets every pending save (a new editor session in a test).
  static void Clear();

 private:
  struct State {
    std::map<int32_t, Entry> pending;
    Status status = Status::kSaved;
    std::string lastError;
    std::map<int32_t, DrillRecord> drillRecords;
    std::string drillError;
  };
  static State& state();
};
