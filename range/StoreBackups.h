#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/KeyValueStore.h"

// Where a stored text that could not be read is kept before anything saves over it. No key the
// app itself uses starts with "Backup." (they start with "RangeData_", "RangeOutOfRangeData_",
// "Drill", "Equity.", "LocalizeSetting" or "L4_Sound_"), so a backup is never one of them. The
// "." after the stored key ends it, so slot 1's backups are never mistaken for slot 11's; the
// last number counts the backups of that key, so an earlier backup is never overwritten.
class StoreBackups {
 public:
  StoreBackups() = delete;

  // "Backup.<storedKey>.<copyNumber>".
  static std::string Key(std::string_view storedKey, int32_t copyNumber);
  // The first copy number, from 1, that none of `storedKeys` has a backup under yet. Texts that
  // belong together (a slot's range and its flags) share their numbers.
  static int32_t NextNumber(engine::KeyValueStore& store, std::initializer_list<std::string_view> storedKeys);
};
