#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drill/DrillRecord.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Result.h"

// The drill's entries in the key-value store, beside the slots' own (which it never touches):
// "DrillData_<slot>" holds a slot's record, "DrillAnswerMode" (0 by number, 1 by frequency) and
// "DrillNextDelay" (seconds before the next deal comes on its own; 0 waits for a tap or key)
// the drill's settings.
class DrillStore {
 public:
  DrillStore() = delete;

  struct Loaded {
    DrillRecord record;
    // Set when the stored text did not read: it was kept under this key and the record starts
    // afresh (empty when even keeping it failed).
    std::optional<std::string> backupKey;
    bool damaged = false;
  };

  static std::string RecordKey(int32_t slot);
  // A slot never drilled has a fresh record. A stored text that does not read is kept under
  // "Backup.DrillData_<slot>.<n>" (the first n not used yet) with a warning in the log, and the
  // record starts afresh.
  static Loaded Load(engine::KeyValueStore& store, int32_t slot);
  // Read only: a damaged text gives a fresh record and is left where it is.
  static DrillRecord Peek(engine::KeyValueStore& store, int32_t slot);
  // One write, its own transaction: the record is whole in the store once this returns.
  static engine::Result<void> Save(engine::KeyValueStore& store, int32_t slot, const DrillRecord& record);

  enum class AnswerMode : int64_t { Number = 0, Frequency = 1 };
  static AnswerMode GetAnswerMode(engine::KeyValueStore& store);
  static engine::Result<void> SetAnswerMode(engine::KeyValueStore& store, AnswerMode mode);
  // 0 to kMaxDelay seconds.
  static int32_t GetNextDelay(engine::KeyValueStore& store);
  static engine::Result<void> SetNextDelay(engine::KeyValueStore& store, int32_t seconds);
  static constexpr int32_t kMaxDelay = 3;
};
