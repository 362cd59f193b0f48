#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "range/RangeMaps.h"

// The system's persistent memory: the four range slots and the interface language, one store
// entry per item, in the running engine's key-value store. Stateless; every call goes straight
// to the store.
class UserData {
 public:
  UserData() = delete;

  // Writes the range text under "RangeData_<slot>" and the flags text under
  // "RangeOutOfRangeData_<slot>", both replaced whole. The two writes commit as one store
  // transaction, so an interrupted save can never leave a slot whose range and flags come from
  // different saves.
  static void SaveRangeData(int32_t selectedRangeNumber, const RangeParams& param,
                            const OutOfRangeMap& outOfRange);
  // Nothing when the entry is missing or empty or its text does not read as a range.
  static std::optional<RangeParams> LoadRangeData(int32_t selectedRangeNumber);
  static std::optional<OutOfRangeMap> LoadOutOfRangeData(int32_t selectedRangeNumber);

  // The stored language ("English" or "Japanese"), or "" when none was stored yet.
  static std::string GetLocalizeSetting();
  static void SetLocalizeSetting(std::string setValue);

  static std::string RangeKey(int32_t selectedRangeNumber);
  static std::string OutOfRangeKey(int32_t selectedRangeNumber);
};
