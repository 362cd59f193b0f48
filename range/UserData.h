#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Result.h"
#include "range/RangeMaps.h"

// The system's persistent memory: the four range slots and the interface language, one store
// entry per item, in the key-value store the caller passes (the running app's store, or the
// store a command-line tool opened). Stateless; every call goes straight to the store.
class UserData {
 public:
  UserData() = delete;

  // Writes the range text under "RangeData_<slot>" and the flags text under
  // "RangeOutOfRangeData_<slot>", both replaced whole. The two writes commit as one store
  // transaction, so an interrupted or refused save can never leave a slot whose range and flags
  // come from different saves. Says why when the store did not take the save (a full disk, a
  // lock held by another program): the slot then holds what it held before.
  static engine::Result<void> SaveRangeData(engine::KeyValueStore& store, int32_t selectedRangeNumber,
                                            const RangeParams& param, const OutOfRangeMap& outOfRange);
  // Nothing when the entry is missing or empty or its text does not read as a range.
  static std::optional<RangeParams> LoadRangeData(engine::KeyValueStore& store, int32_t selectedRangeNumber);
  static std::optional<OutOfRangeMap> LoadOutOfRangeData(engine::KeyValueStore& store,
                                                         int32_t selectedRangeNumber);

  // The stored language ("English" or "Japanese"), or "" when none was stored yet.
  static std::string GetLocalizeSetting(engine::KeyValueStore& store);
  static engine::Result<void> SetLocalizeSetting(engine::KeyValueStore& store, std::string setValue);

  static std::string RangeKey(int32_t selectedRangeNumber);
  static std::string OutOfRangeKey(int32_t selectedRangeNumber);
};
