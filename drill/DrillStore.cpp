/*
 * Loads and saves drill records and settings through a key-value store passed in by the caller.
 * Load and Peek read the same entry, but Load also copies a text that does not parse to a backup
 * key, while Peek writes nothing. Settings are checked when they are read, so an unexpected stored
 * value falls back to the default.
 */
#include "drill/DrillStore.h"

#include "engine/core/Log.h"
#include "range/StoreBackups.h"

namespace {

constexpr const char* kAnswerModeKey = "DrillAnswerMode";
constexpr const char* kNextDelayKey = "DrillNextDelay";

}  // namespace

std::string DrillStore::RecordKey(int32_t slot) { return "DrillData_" + std::to_string(slot); }

DrillRecord DrillStore::Peek(engine::KeyValueStore& store, int32_t slot) {
  const std::string text = store.GetString(RecordKey(slot), "");
  if (text.empty()) return DrillRecord{};
  std::optional<DrillRecord> record = DrillRecord::Parse(text);
  return record ? *record : DrillRecord{};
}

DrillStore::Loaded DrillStore::Load(engine::KeyValueStore& store, int32_t slot) {
  Loaded loaded;
  const std::string key = RecordKey(slot);
  const std::string text = store.GetString(key, "");
  if (text.empty()) return loaded;
  if (std::optional<DrillRecord> record = DrillRecord::Parse(text)) {
    loaded.record = *record;
    return loaded;
  }
  // Set before the copy is tried, so the caller learns of the damage even if the copy fails. The
  // text also stays under its own key until Save replaces it.
  loaded.damaged = true;
  const std::string backup = StoreBackups::Key(key, StoreBackups::NextNumber(store, {key}));
  if (engine::Result<void> kept = store.SetString(backup, text); !kept) {
    engine::Log::Error("drill: the record of slot " + std::to_string(slot) +
                       " could not be read, and its text could not be kept either: " + kept.error());
    return loaded;
  }
  // Filled in only after the write succeeded, so a key found here names a copy that was made.
  loaded.backupKey = backup;
  engine::Log::Warning("drill: the record of slot " + std::to_string(slot) +
                       " could not be read and starts afresh; its text was kept under " + backup);
  return loaded;
}

engine::Result<void> DrillStore::Save(engine::KeyValueStore& store, int32_t slot, const DrillRecord& record) {
  return store.SetString(RecordKey(slot), record.Write());
}

DrillStore::AnswerMode DrillStore::GetAnswerMode(engine::KeyValueStore& store) {
  // Any stored number other than 1 means answering by number.
  return store.GetInt(kAnswerModeKey, 0) == 1 ? AnswerMode::Frequency : AnswerMode::Number;
}

engine::Result<void> DrillStore::SetAnswerMode(engine::KeyValueStore& store, AnswerMode mode) {
  return store.SetInt(kAnswerModeKey, static_cast<int64_t>(mode));
}

int32_t DrillStore::GetNextDelay(engine::KeyValueStore& store) {
  const int64_t seconds = store.GetInt(kNextDelayKey, 0);
  // A value out of range becomes 0, not the nearest limit: a stored 5 gives 0, not 3. The test is
  // made in 64 bits, before narrowing.
  return seconds < 0 || seconds > kMaxDelay ? 0 : static_cast<int32_t>(seconds);
}

engine::Result<void> DrillStore::SetNextDelay(engine::KeyValueStore& store, int32_t seconds) {
  return store.SetInt(kNextDelayKey, seconds);
}
