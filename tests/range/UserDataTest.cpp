/*
 * Checks how range slots and the language setting are kept in a key-value store. A slot is two
 * JSON texts, the range under RangeData_ and its out-of-range flags under RangeOutOfRangeData_,
 * each followed by the slot number. Saving writes both as one commit, while loading reads them
 * separately. The fixture tests cover round trips, slot separation and damaged entries on a
 * working store. The failure tests use stores that refuse writes and require that the old entries
 * survive and the error reaches the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/store/MemoryKeyValueStore.h"
#include "range/HandChart.h"
#include "range/RangeJson.h"
#include "range/UserData.h"

namespace {

// UserData is handed its store: these tests run on the header-only in-memory store with no
// engine at all.
class UserDataTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with an empty store.
  engine::MemoryKeyValueStore memory;
  engine::MemoryKeyValueStore* store = &memory;
};

// A range with a different mix in every combo, so that any mix-up of hands, combos or actions
// shows.
RangeParams PaintedRange() {
  // The counter runs on across hands, so neighbouring combos differ and the pattern shifts from
  // hand to hand. Raise steps through the quarters, and call and fold halve the rest: combo 3 gets
  // 0.75, 0.125 and 0.125.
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
  ASSERT_TRUE(UserData::SaveRangeData(*store, 2, range, flags));

  // Pins the key names and the stored text itself, which a round trip alone would not notice
  // changing.
  EXPECT_EQ(store->GetString("RangeData_2"), RangeJson::WriteRange(range));
  EXPECT_EQ(store->GetString("RangeOutOfRangeData_2"), RangeJson::WriteOutOfRange(flags));
  const auto loaded = UserData::LoadRangeData(*store, 2);
  const auto loadedFlags = UserData::LoadOutOfRangeData(*store, 2);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loadedFlags);
  EXPECT_EQ(*loaded, range);
  EXPECT_EQ(*loadedFlags, flags);
  // One iterator walks the loaded hands while the loops walk the chart, so a hand out of place
  // fails by name.
  auto hand = loaded->begin();
  for (const auto& row : HandChart::handList()) {
    for (const std::string& name : row) EXPECT_EQ((hand++)->first, name);
  }
}

TEST_F(UserDataTest, SlotsAreIndependentAndNeverSavedSlotsLoadNothing) {
  for (int32_t slot : {1, 2, 3, 4}) {
    // A slot that was never saved gives no value at all, which is different from an empty or a
    // fresh range.
    EXPECT_FALSE(UserData::LoadRangeData(*store, slot));
    EXPECT_FALSE(UserData::LoadOutOfRangeData(*store, slot));
  }
  for (int32_t slot : {1, 2, 4})
    ASSERT_TRUE(UserData::SaveRangeData(*store, slot, HandChart::FreshRange(), HandChart::FreshOutOfRange()));
  // Taken before slot 3 is written, so that any spill into the other slots shows as changed text.
  const std::string freshText = store->GetString("RangeData_1");

  ASSERT_TRUE(UserData::SaveRangeData(*store, 3, PaintedRange(), OutOfRangeMap{{"AA", true}}));
  for (int32_t slot : {1, 2, 4}) {
    EXPECT_EQ(store->GetString(UserData::RangeKey(slot)), freshText);
    EXPECT_EQ(UserData::LoadRangeData(*store, slot), HandChart::FreshRange());
    EXPECT_EQ(UserData::LoadOutOfRangeData(*store, slot), HandChart::FreshOutOfRange());
  }
  // A map with a single flag comes back as it was saved; loading does not fill in the other hands.
  EXPECT_EQ(UserData::LoadOutOfRangeData(*store, 3), (OutOfRangeMap{{"AA", true}}));
  EXPECT_TRUE(store->HasKey("RangeOutOfRangeData_3"));
  EXPECT_FALSE(store->HasKey("RangeData_03"));
}

TEST_F(UserDataTest, LoadersAreIndependentAndLeaveDamagedEntriesAlone) {
  ASSERT_TRUE(UserData::SaveRangeData(*store, 1, HandChart::FreshRange(), HandChart::FreshOutOfRange()));
  // Only the flags are damaged here, so the range of the same slot must still load.
  ASSERT_TRUE(store->SetString("RangeOutOfRangeData_1", "{\"AA\":maybe}"));
  EXPECT_TRUE(UserData::LoadRangeData(*store, 1));
  EXPECT_FALSE(UserData::LoadOutOfRangeData(*store, 1));
  // A failed load neither deletes nor rewrites the entry.
  EXPECT_EQ(store->GetString("RangeOutOfRangeData_1"), "{\"AA\":maybe}");

  ASSERT_TRUE(store->SetString("RangeData_1", ""));  // stored empty counts as missing
  EXPECT_FALSE(UserData::LoadRangeData(*store, 1));
  // Valid JSON, but an array where an object is expected.
  ASSERT_TRUE(store->SetString("RangeData_1", "[]"));
  EXPECT_FALSE(UserData::LoadRangeData(*store, 1));
  // An empty object is a valid range without hands, so this load succeeds.
  ASSERT_TRUE(store->SetString("RangeData_1", "{}"));
  EXPECT_EQ(UserData::LoadRangeData(*store, 1), RangeParams());
}

TEST_F(UserDataTest, LanguageIsEmptyUntilSet) {
  EXPECT_EQ(UserData::GetLocalizeSetting(*store), "");
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "Japanese"));
  EXPECT_EQ(UserData::GetLocalizeSetting(*store), "Japanese");
  EXPECT_EQ(store->GetString("LocalizeSetting"), "Japanese");
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "English"));
  EXPECT_EQ(UserData::GetLocalizeSetting(*store), "English");
}

TEST_F(UserDataTest, EachSaveIsOneCommit) {
  // A save writes two entries but may raise the counter by only one, which shows that both went in
  // together. The count is taken relative to this value.
  const int before = store->commitCount();
  ASSERT_TRUE(UserData::SaveRangeData(*store, 1, HandChart::FreshRange(), HandChart::FreshOutOfRange()));
  EXPECT_EQ(store->commitCount(), before + 1);
  ASSERT_TRUE(UserData::SaveRangeData(*store, 1, PaintedRange(), HandChart::FreshOutOfRange()));
  EXPECT_EQ(store->commitCount(), before + 2);
}

// A store whose writes fail from a chosen call on, as a full disk or a lock taken by another
// program between the two writes of a save would make them fail.
class FailingStore : public engine::MemoryKeyValueStore {
 public:
  engine::Result<void> SetString(std::string_view key, std::string_view value) override {
    // Calls are counted only once failFromCall is above 0, so saves made before that do not shift
    // the count. With failFromCall at 2, the first write after arming goes through, and the second
    // and all later ones fail.
    if (failFromCall > 0 && ++calls >= failFromCall) return engine::Fail("disk full", kind);
    return MemoryKeyValueStore::SetString(key, value);
  }
  // 0 turns the failures off.
  int failFromCall = 0;
  int calls = 0;
  engine::ErrorKind kind = engine::ErrorKind::kFailed;
};

// A refused save says why, keeps the kind of failure (busy or not), and leaves the slot exactly
// as it was, whichever of its two writes the store refused.
TEST(UserDataFailureTest, ARefusedSaveIsReportedAndLeavesBothOldEntries) {
  struct Case {
    const char* name;
    int failFromCall;
    engine::ErrorKind kind;
  };
  // A save writes the range first and the flags second, so 1 and 2 choose which of them is
  // refused.
  const Case cases[] = {
      {"range text refused", 1, engine::ErrorKind::kFailed},
      {"flags text refused", 2, engine::ErrorKind::kFailed},
      {"store busy at the second write", 2, engine::ErrorKind::kBusy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case starts the call count at 0 again.
    FailingStore store;
    // Saved before failures are switched on, so that there are old entries to lose.
    ASSERT_TRUE(UserData::SaveRangeData(store, 1, HandChart::FreshRange(), HandChart::FreshOutOfRange()));
    const std::string oldRange = store.GetString("RangeData_1");
    const std::string oldFlags = store.GetString("RangeOutOfRangeData_1");
    const int commits = store.commitCount();

    // Armed only after the old texts and the commit count have been noted.
    store.failFromCall = c.failFromCall;
    store.kind = c.kind;
    const engine::Result<void> saved =
        UserData::SaveRangeData(store, 1, PaintedRange(), OutOfRangeMap{{"AA", true}});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "disk full");
    // The caller needs the original kind to tell a busy store from a failed one.
    EXPECT_EQ(saved.errorKind(), c.kind);
    // When the second write is the one refused, the new range text was already accepted, so the
    // save has to undo it.
    EXPECT_EQ(store.GetString("RangeData_1"), oldRange);
    EXPECT_EQ(store.GetString("RangeOutOfRangeData_1"), oldFlags);
    EXPECT_EQ(store.commitCount(), commits);
  }
}

TEST(UserDataFailureTest, ARefusedLanguageIsReported) {
  engine::MemoryKeyValueStore store;
  store.FailWrites(engine::Fail("database is locked", engine::ErrorKind::kBusy));
  const engine::Result<void> saved = UserData::SetLocalizeSetting(store, "Japanese");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.errorKind(), engine::ErrorKind::kBusy);
  EXPECT_EQ(UserData::GetLocalizeSetting(store), "");
  // Refusal lasts until it is cleared; after that the same store accepts the setting.
  store.FailWrites(std::nullopt);
  EXPECT_TRUE(UserData::SetLocalizeSetting(store, "Japanese"));
  EXPECT_EQ(UserData::GetLocalizeSetting(store), "Japanese");
}

}  // namespace
