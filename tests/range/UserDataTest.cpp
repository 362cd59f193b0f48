#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "range/HandChart.h"
#include "range/RangeJson.h"
#include "range/UserData.h"

namespace {

class UserDataTest : public ::testing::Test {
 protected:
  UserDataTest() {
    auto memory = std::make_unique<engine::MemoryKeyValueStore>();
    store = memory.get();
    engine.SetStore(std::move(memory));
  }

  engine::Engine engine;
  engine::MemoryKeyValueStore* store = nullptr;
};

// A range with a different mix in every combo, so that any mix-up of hands, combos or actions
// shows.
RangeParams PaintedRange() {
  RangeParams range = HandChart::FreshRange();
  int n = 0;
  for (auto& [hand, combos] : range) {
    for (auto& [combo, mix] : combos) {
      const float raise = static_cast<float>(n % 5) * 0.25f;
      mix["Raise"] = raise;
      mix["Call"] = (1.0f - raise) * 0.5f;
      mix["Fold"] = 1.0f - raise - (1.0f - raise) * 0.5f;
      ++n;
    }
  }
  return range;
}

TEST_F(UserDataTest, SaveThenLoadGivesBackEverythingInChartOrder) {
  const RangeParams range = PaintedRange();
  OutOfRangeMap flags = HandChart::FreshOutOfRange();
  flags["AKo"] = true;
  flags["22"] = true;
  UserData::SaveRangeData(2, range, flags);

  EXPECT_EQ(store->GetString("RangeData_2"), RangeJson::WriteRange(range));
  EXPECT_EQ(store->GetString("RangeOutOfRangeData_2"), RangeJson::WriteOutOfRange(flags));
  const auto loaded = UserData::LoadRangeData(2);
  const auto loadedFlags = UserData::LoadOutOfRangeData(2);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loadedFlags);
  EXPECT_EQ(*loaded, range);
  EXPECT_EQ(*loadedFlags, flags);
  auto hand = loaded->begin();
  for (const auto& row : HandChart::handList()) {
    for (const std::string& name : row) EXPECT_EQ((hand++)->first, name);
  }
}

TEST_F(UserDataTest, SlotsAreIndependentAndNeverSavedSlotsLoadNothing) {
  for (int32_t slot : {1, 2, 3, 4}) {
    EXPECT_FALSE(UserData::LoadRangeData(slot));
    EXPECT_FALSE(UserData::LoadOutOfRangeData(slot));
  }
  for (int32_t slot : {1, 2, 4})
    UserData::SaveRangeData(slot, HandChart::FreshRange(), HandChart::FreshOutOfRange());
  const std::string freshText = store->GetString("RangeData_1");

  UserData::SaveRangeData(3, PaintedRange(), OutOfRangeMap{{"AA", true}});
  for (int32_t slot : {1, 2, 4}) {
    EXPECT_EQ(store->GetString(UserData::RangeKey(slot)), freshText);
    EXPECT_EQ(UserData::LoadRangeData(slot), HandChart::FreshRange());
    EXPECT_EQ(UserData::LoadOutOfRangeData(slot), HandChart::FreshOutOfRange());
  }
  EXPECT_EQ(UserData::LoadOutOfRangeData(3), (OutOfRangeMap{{"AA", true}}));
  EXPECT_TRUE(store->HasKey("RangeOutOfRangeData_3"));
  EXPECT_FALSE(store->HasKey("RangeData_03"));
}

TEST_F(UserDataTest, LoadersAreIndependentAndLeaveDamagedEntriesAlone) {
  UserData::SaveRangeData(1, HandChart::FreshRange(), HandChart::FreshOutOfRange());
  store->SetString("RangeOutOfRangeData_1", "{\"AA\":maybe}");
  EXPECT_TRUE(UserData::LoadRangeData(1));
  EXPECT_FALSE(UserData::LoadOutOfRangeData(1));
  EXPECT_EQ(store->GetString("RangeOutOfRangeData_1"), "{\"AA\":maybe}");

  store->SetString("RangeData_1", "");  // stored empty counts as missing
  EXPECT_FALSE(UserData::LoadRangeData(1));
  store->SetString("RangeData_1", "[]");
  EXPECT_FALSE(UserData::LoadRangeData(1));
  store->SetString("RangeData_1", "{}");
  EXPECT_EQ(UserData::LoadRangeData(1), RangeParams());
}

TEST_F(UserDataTest, LanguageIsEmptyUntilSet) {
  EXPECT_EQ(UserData::GetLocalizeSetting(), "");
  UserData::SetLocalizeSetting("Japanese");
  EXPECT_EQ(UserData::GetLocalizeSetting(), "Japanese");
  EXPECT_EQ(store->GetString("LocalizeSetting"), "Japanese");
  UserData::SetLocalizeSetting("English");
  EXPECT_EQ(UserData::GetLocalizeSetting(), "English");
}

TEST_F(UserDataTest, EachSaveIsOneCommit) {
  const int before = store->commitCount();
  UserData::SaveRangeData(1, HandChart::FreshRange(), HandChart::FreshOutOfRange());
  EXPECT_EQ(store->commitCount(), before + 1);
  UserData::SaveRangeData(1, PaintedRange(), HandChart::FreshOutOfRange());
  EXPECT_EQ(store->commitCount(), before + 2);
}

// A store whose writes fail from a chosen call on, as a full disk or a crash between the two
// writes of a save would.
class FailingStore : public engine::MemoryKeyValueStore {
 public:
  void SetString(std::string_view key, std::string_view value) override {
    if (failFromCall > 0 && ++calls >= failFromCall) throw std::runtime_error("write failed");
    MemoryKeyValueStore::SetString(key, value);
  }
  int failFromCall = 0;
  int calls = 0;
};

TEST(UserDataTransactionTest, AFailedSecondWriteLeavesBothOldEntries) {
  engine::Engine engine;
  auto owned = std::make_unique<FailingStore>();
  FailingStore* store = owned.get();
  engine.SetStore(std::move(owned));

  UserData::SaveRangeData(1, HandChart::FreshRange(), HandChart::FreshOutOfRange());
  const std::string oldRange = store->GetString("RangeData_1");
  const std::string oldFlags = store->GetString("RangeOutOfRangeData_1");

  store->failFromCall = 2;
  EXPECT_THROW(UserData::SaveRangeData(1, PaintedRange(), OutOfRangeMap{{"AA", true}}), std::runtime_error);
  EXPECT_EQ(store->GetString("RangeData_1"), oldRange);
  EXPECT_EQ(store->GetString("RangeOutOfRangeData_1"), oldFlags);
}

}  // namespace
