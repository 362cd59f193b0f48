#include "range/UserData.h"

#include "engine/core/Engine.h"
#include "range/RangeJson.h"

namespace {

constexpr const char* kLocalizeKey = "LocalizeSetting";

}  // namespace

std::string UserData::RangeKey(int32_t selectedRangeNumber) {
  return "RangeData_" + std::to_string(selectedRangeNumber);
}

std::string UserData::OutOfRangeKey(int32_t selectedRangeNumber) {
  return "RangeOutOfRangeData_" + std::to_string(selectedRangeNumber);
}

void UserData::SaveRangeData(int32_t selectedRangeNumber, const RangeParams& param,
                             const OutOfRangeMap& outOfRange) {
  // Both texts are built before the transaction opens, so the store is held only for the writes.
  const std::string rangeText = RangeJson::WriteRange(param);
  const std::string flagsText = RangeJson::WriteOutOfRange(outOfRange);
  engine::KeyValueStore& store = engine::Engine::Current().store();
  engine::KeyValueStore::Transaction transaction(store);
  store.SetString(RangeKey(selectedRangeNumber), rangeText);
  store.SetString(OutOfRangeKey(selectedRangeNumber), flagsText);
  transaction.Commit();
}

std::optional<RangeParams> UserData::LoadRangeData(int32_t selectedRangeNumber) {
  const std::string text = engine::Engine::Current().store().GetString(RangeKey(selectedRangeNumber), "");
  if (text.empty()) return std::nullopt;
  return RangeJson::ParseRange(text);
}

std::optional<OutOfRangeMap> UserData::LoadOutOfRangeData(int32_t selectedRangeNumber) {
  const std::string text =
      engine::Engine::Current().store().GetString(OutOfRangeKey(selectedRangeNumber), "");
  if (text.empty()) return std::nullopt;
  return RangeJson::ParseOutOfRange(text);
}

std::string UserData::GetLocalizeSetting() {
  return engine::Engine::Current().store().GetString(kLocalizeKey, "");
}

void UserData::SetLocalizeSetting(std::string setValue) {
  engine::Engine::Current().store().SetString(kLocalizeKey, setValue);
}
