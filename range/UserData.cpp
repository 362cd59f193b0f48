/*
 * Maps each range slot and the language setting to keys in the caller's store. A save turns range
 * and flags into text and writes both in one transaction; a load fetches a single entry and parses
 * it, giving nothing for an empty text.
 */
#include "range/UserData.h"

#include "range/RangeJson.h"

namespace {

// Reading and writing share this key; changing it would strand a language already stored.
constexpr const char* kLocalizeKey = "LocalizeSetting";

}  // namespace

std::string UserData::RangeKey(int32_t selectedRangeNumber) {
  return "RangeData_" + std::to_string(selectedRangeNumber);
}

std::string UserData::OutOfRangeKey(int32_t selectedRangeNumber) {
  return "RangeOutOfRangeData_" + std::to_string(selectedRangeNumber);
}

engine::Result<void> UserData::SaveRangeData(engine::KeyValueStore& store, int32_t selectedRangeNumber,
                                             const RangeParams& param, const OutOfRangeMap& outOfRange) {
  // Both texts are built before the transaction opens, so the store is held only for the writes.
  const std::string rangeText = RangeJson::WriteRange(param);
  const std::string flagsText = RangeJson::WriteOutOfRange(outOfRange);
  // Must open before the first write, or that write would stand alone when the second fails.
  engine::KeyValueStore::Transaction transaction(store);
  if (engine::Result<void> saved = store.SetString(RangeKey(selectedRangeNumber), rangeText); !saved)
    return saved;
  if (engine::Result<void> saved = store.SetString(OutOfRangeKey(selectedRangeNumber), flagsText); !saved)
    return saved;
  // Leaving without Commit on a failed write rolls the first write back too.
  return transaction.Commit();
}

std::optional<RangeParams> UserData::LoadRangeData(engine::KeyValueStore& store,
                                                   int32_t selectedRangeNumber) {
  // Some 80 KB: parsed where the store holds it.
  return store.WithString(RangeKey(selectedRangeNumber), [](std::string_view text) {
    // The view is used only inside the callback; what leaves it is the parsed result, not the
    // text.
    return text.empty() ? std::nullopt : RangeJson::ParseRange(text);
  });
}

// Flags load apart from the range, so either can be absent while the other reads well.
std::optional<OutOfRangeMap> UserData::LoadOutOfRangeData(engine::KeyValueStore& store,
                                                          int32_t selectedRangeNumber) {
  return store.WithString(OutOfRangeKey(selectedRangeNumber), [](std::string_view text) {
    return text.empty() ? std::nullopt : RangeJson::ParseOutOfRange(text);
  });
}

std::string UserData::GetLocalizeSetting(engine::KeyValueStore& store) {
  return store.GetString(kLocalizeKey, "");
}

engine::Result<void> UserData::SetLocalizeSetting(engine::KeyValueStore& store, std::string setValue) {
  return store.SetString(kLocalizeKey, setValue);
}
