/*
 * Queues slot saves by slot number and writes them out in ascending order until the store refuses
 * one. Save puts its entry in the queue and leaves the writing to Retry, which also sets the
 * status and last error that the accessors report. Drill records wait in a separate map that Retry
 * never touches; SaveBeforeExit tries both.
 */
#include "editor/PendingSaves.h"

#include <utility>

#include "drill/DrillStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "range/UserData.h"

PendingSaves::State& PendingSaves::state() { return engine::Engine::Current().Statics<State>(); }

PendingSaves::Status PendingSaves::Save(engine::KeyValueStore& store, int32_t slot, RangeParams range,
                                        OutOfRangeMap flags) {
  state().pending.insert_or_assign(slot, Entry{std::move(range), std::move(flags)});
  return Retry(store);
}

PendingSaves::Status PendingSaves::Retry(engine::KeyValueStore& store) {
  State& s = state();
  const Status before = s.status;
  auto it = s.pending.begin();
  while (it != s.pending.end()) {
    // With slots 1 and 3 pending, a refusal of slot 1 returns before slot 3 is tried, and both
    // stay queued.
    engine::Result<void> saved =
        UserData::SaveRangeData(store, it->first, it->second.range, it->second.flags);
    if (!saved) {
      // The status changes here, before the log check, which is why that check compares with the
      // copy taken on entry.
      s.status = saved.errorKind() == engine::ErrorKind::kBusy ? Status::kWaiting : Status::kFailing;
      // The log says it once per change of state, not at every retry.
      if (s.status != before || saved.error() != s.lastError) {
        engine::Log::Error("Layout_Title: slot " + std::to_string(it->first) +
                           " is not saved and is kept until the store takes it: " + saved.error());
      }
      s.lastError = saved.error();
      // The store refuses for a reason that holds for the other slots as well; they are tried
      // at the next attempt, and a refusal costs a stroke next to nothing.
      return s.status;
    }
    // Each saved entry leaves at once, so a later refusal keeps only what is still unsaved.
    it = s.pending.erase(it);
  }
  if (before != Status::kSaved) engine::Log::Info("Layout_Title: every slot is saved again");
  s.status = Status::kSaved;
  s.lastError.clear();
  return s.status;
}

engine::Result<void> PendingSaves::SaveBeforeExit(engine::KeyValueStore& store) {
  State& s = state();
  std::string lost;
  if (Retry(store) != Status::kSaved) {
    std::string slots;
    for (const auto& [slot, entry] : s.pending) {
      if (!slots.empty()) slots += ", ";
      slots += std::to_string(slot);
    }
    lost = "the changes to slot " + slots + " could not be saved: " + s.lastError;
  }
  std::string drills;
  // Unlike Retry, this loop goes on past a refusal, so every record gets its try; the message
  // names each refused slot but only the last reason.
  for (auto it = s.drillRecords.begin(); it != s.drillRecords.end();) {
    const engine::Result<void> saved = DrillStore::Save(store, it->first, it->second);
    if (saved) {
      it = s.drillRecords.erase(it);
      continue;
    }
    s.drillError = saved.error();
    drills += (drills.empty() ? "" : ", ") + std::to_string(it->first);
    ++it;
  }
  if (!drills.empty())
    lost += (lost.empty() ? "" : "; ") + std::string("the drill record of slot ") + drills +
            " could not be saved: " + s.drillError;
  if (lost.empty()) return {};
  return engine::Fail(lost);
}

void PendingSaves::KeepDrillRecord(int32_t slot, DrillRecord record, std::string error) {
  state().drillRecords.insert_or_assign(slot, std::move(record));
  state().drillError = std::move(error);
}

void PendingSaves::DrillRecordSaved(int32_t slot) { state().drillRecords.erase(slot); }

const DrillRecord* PendingSaves::FindDrillRecord(int32_t slot) {
  const auto& records = state().drillRecords;
  const auto it = records.find(slot);
  return it != records.end() ? &it->second : nullptr;
}

// The pointer leads into the map: do not hold it across a Retry, which erases the entry once
// saved.
const PendingSaves::Entry* PendingSaves::Find(int32_t slot) {
  auto& pending = state().pending;
  auto it = pending.find(slot);
  return it != pending.end() ? &it->second : nullptr;
}

// Kept drill records do not count here.
bool PendingSaves::empty() { return state().pending.empty(); }

PendingSaves::Status PendingSaves::status() { return state().status; }

const std::string& PendingSaves::lastError() { return state().lastError; }

// Resets the whole state, so kept drill records go too.
void PendingSaves::Clear() { state() = State(); }
