// What the editor does when the store does not take a save: nothing painted is lost, the
// notice says so until the save succeeds, and the save is tried again with the next stroke and
// by a timed wait while the editor is idle.
#include <string>

#include "EditorFixture.h"
#include "editor/PendingSaves.h"
#include "editor/SaveNotice.h"
#include "range/RangeJson.h"
#include "range/UserData.h"

namespace {

// The in-memory store with a journal to fold in after each write, as the SQLite file has, so
// the editor's idle work can be seen.
class JournalStore : public engine::MemoryKeyValueStore {
 public:
  engine::Result<void> SetString(std::string_view key, std::string_view value) override {
    engine::Result<void> saved = MemoryKeyValueStore::SetString(key, value);
    if (saved) journal = true;
    return saved;
  }
  bool HasDeferredWork() const override { return journal; }
  engine::Result<void> DoDeferredWork() override {
    ++deferredRuns;
    journal = false;
    return {};
  }
  bool journal = false;
  int deferredRuns = 0;
};

class SaveFailureTest : public EditorFixture {
 public:
  SaveFailureTest() {
    auto owned = std::make_unique<JournalStore>();
    journal = owned.get();
    store = owned.get();
    engine.SetStore(std::move(owned));
    OpenScreen();
    SaveNotice::Attach(*screen);
  }

  // Seconds of frame time, a frame at a time, as the app's loop gives them.
  void Seconds(double seconds) { Frame(static_cast<int>(seconds * 60.0 + 0.5)); }
  std::string CellsText() { return RangeJson::WriteRange(Layout_Title::CopyRange()); }

  static engine::Error Full() { return engine::Fail("database or disk is full"); }
  static engine::Error Locked() { return engine::Fail("database is locked", engine::ErrorKind::kBusy); }

  JournalStore* journal = nullptr;
};

TEST_F(SaveFailureTest, ARefusedStrokeIsKeptShownAndSavedByTheIdleRetry) {
  struct Case {
    const char* name;
    engine::Error failure;
    const char* language;
    const char* notice;
  };
  const Case cases[] = {
      {"full disk, English", Full(), "English", "Changes cannot\nbe saved"},
      {"full disk, Japanese", Full(), "Japanese", "変更を保存\nできません"},
      {"locked, English", Locked(), "English", "Not saved yet:\nfile in use"},
      {"locked, Japanese", Locked(), "Japanese", "未保存:\nファイル使用中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(UserData::SetLocalizeSetting(*store, c.language));
    Layout_Title::Localize();
    const std::string stored = StoredRange(1);
    EXPECT_EQ(SaveNotice::Text(), "");

    store->FailWrites(c.failure);
    TouchController::SetParameter("Raise", 1.0f);
    Stroke({"AA", "KK"});
    // The cells keep the paint, the store keeps the old text, and the notice says so.
    EXPECT_EQ(Cell("AA").parameter[0]["Raise"], 1.0f);
    EXPECT_EQ(StoredRange(1), stored);
    ASSERT_NE(PendingSaves::Find(1), nullptr);
    EXPECT_EQ(SaveNotice::Text(), c.notice);

    // Still refused at the first retry: nothing changes.
    Seconds(SaveNotice::kRetrySeconds + 0.1);
    EXPECT_EQ(StoredRange(1), stored);
    EXPECT_EQ(SaveNotice::Text(), c.notice);

    // The store takes writes again: the next retry saves what the cells show, with no stroke.
    store->FailWrites(std::nullopt);
    Seconds(SaveNotice::kRetrySeconds + 0.1);
    EXPECT_EQ(StoredRange(1), CellsText());
    EXPECT_EQ(PendingSaves::Find(1), nullptr);
    EXPECT_EQ(SaveNotice::Text(), "");

    Layout_Title::Reset();
    Seconds(SaveNotice::kIdleSeconds + 0.1);
  }
}

TEST_F(SaveFailureTest, TheNextStrokeSavesWhatIsPendingAndAPendingSlotLoadsAsPainted) {
  store->FailWrites(Full());
  TouchController::SetParameter("Raise", 1.0f);
  Stroke({"AKs"});
  const std::string painted = CellsText();
  const std::string stored = StoredRange(1);
  EXPECT_NE(stored, painted);

  // Another slot and back: slot 1 shows what was painted, not the older stored text.
  Layout_Title::SelectRange(2);
  Layout_Title::SelectRange(1);
  EXPECT_EQ(CellsText(), painted);
  EXPECT_EQ(StoredRange(1), stored);

  // The stroke after the store recovered saves both slots' pending saves at once.
  store->FailWrites(std::nullopt);
  Stroke({"AQs"});
  EXPECT_EQ(StoredRange(1), CellsText());
  EXPECT_NE(StoredRange(2), "");
  EXPECT_TRUE(PendingSaves::empty());
  EXPECT_EQ(SaveNotice::Text(), "");
}

TEST_F(SaveFailureTest, QuittingWithAPendingSaveMakesALastTryAndFailsWhenItFails) {
  store->FailWrites(Locked());
  Stroke({"AA"});
  const engine::Result<void> atExit = PendingSaves::SaveBeforeExit(*store);
  ASSERT_FALSE(atExit);
  EXPECT_NE(atExit.error().find("slot 1"), std::string::npos) << atExit.error();
  EXPECT_NE(atExit.error().find("database is locked"), std::string::npos) << atExit.error();

  store->FailWrites(std::nullopt);
  EXPECT_TRUE(PendingSaves::SaveBeforeExit(*store));
  EXPECT_EQ(StoredRange(1), CellsText());
}

// The store's deferred work runs once the editor has been idle for a moment, never inside a
// stroke, and not again while nothing was written.
TEST_F(SaveFailureTest, TheStoreTidiesUpOnlyWhenTheEditorIsIdle) {
  Seconds(SaveNotice::kIdleSeconds + 0.1);
  const int runs = journal->deferredRuns;
  for (int i = 0; i < 5; ++i) {
    Stroke({"AA"});
    Seconds(SaveNotice::kIdleSeconds / 2);
  }
  EXPECT_EQ(journal->deferredRuns, runs);
  Seconds(SaveNotice::kIdleSeconds);
  EXPECT_EQ(journal->deferredRuns, runs + 1);
  Seconds(10);
  EXPECT_EQ(journal->deferredRuns, runs + 1);
}

}  // namespace
