// The store under faults from outside: another program holding the write lock, a second copy
// of the app, files that are not ours to change, schemas and triggers that refuse rows, and a
// full disk (a real one: a small tmpfs in a private mount namespace).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/store/SqliteKeyValueStore.h"
#include "tests/support/StoreFaults.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::ChildHolding;
using testsupport::Exec;
using testsupport::FillDisk;
using testsupport::ForeignWriter;
using testsupport::InChild;
using testsupport::MountSmallDisk;
using testsupport::TempDir;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MakeDatabase(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string error = Exec(db, sql);
  sqlite3_close(db);
  return error;
}

std::unique_ptr<SqliteKeyValueStore> OpenOrFail(const fs::path& dir) {
  auto store = SqliteKeyValueStore::Open(dir);
  EXPECT_TRUE(store) << store.error();
  return store ? std::move(*store) : nullptr;
}

// While another program holds the write lock, writes fail at once as busy (they never wait for
// it), reads go on, and the same writes pass once the lock is gone.
TEST(SqliteKeyValueStoreFaults, ALockHeldElsewhereMakesWritesBusyNotBlocked) {
  TempDir dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->SetString("kept", "old"));
  ForeignWriter writer(store->filePath());
  ASSERT_TRUE(writer.holding());

  const Result<void> single = store->SetString("kept", "new");
  ASSERT_FALSE(single);
  EXPECT_EQ(single.errorKind(), ErrorKind::kBusy) << single.error();
  EXPECT_NE(single.error().find("\"kept\""), std::string::npos) << single.error();
  Result<void> committed;
  {
    KeyValueStore::Transaction transaction(*store);
    const Result<void> first = store->SetString("pair.a", "1");
    EXPECT_FALSE(first);
    committed = transaction.Commit();
  }
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.errorKind(), ErrorKind::kBusy);
  EXPECT_EQ(store->GetString("kept"), "old");
  EXPECT_FALSE(store->HasKey("foreign"));

  writer.Release();
  EXPECT_TRUE(store->SetString("kept", "new"));
  EXPECT_EQ(store->GetString("kept"), "new");
}

// The guard is a lock on the database file itself: no file beside it can be deleted to get a
// second copy (or the command line) in, and the refusal is a kind of its own.
TEST(SqliteKeyValueStoreFaults, DeletingFilesBesideTheStoreDoesNotLetASecondCopyIn) {
  TempDir dir;
  ChildHolding owner([&](const ChildHolding::Hold& hold) {
    auto store = SqliteKeyValueStore::Open(dir.path());
    hold(store && (*store)->SetString("owner", "first copy"));
    // The owner goes on writing after the others tried: nothing of theirs may have landed.
    const bool wrote = store && (*store)->SetString("after", "first copy");
    if (store) store->reset();
    return wrote ? 0 : 1;
  });
  ASSERT_TRUE(owner.holding());

  // Whatever lock file an older version left beside the store, and the WAL index file, go.
  std::ofstream(dir.path() / "prefs.sqlite3.lock") << "";
  ASSERT_TRUE(fs::exists(dir.path() / "prefs.sqlite3-shm"));
  for (const char* name : {"prefs.sqlite3.lock", "prefs.sqlite3-shm"}) fs::remove(dir.path() / name);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "another process" : "this process");
    std::string error;
    if (attempt == 0) {
      error = InChild([&]() -> std::string {
        auto second = SqliteKeyValueStore::Open(dir.path());
        if (second) return "a second copy opened the store";
        if (second.errorKind() != ErrorKind::kInUse) return "not refused as in use: " + second.error();
        return {};
      });
      EXPECT_EQ(error, "");
    } else {
      auto second = SqliteKeyValueStore::Open(dir.path());
      ASSERT_FALSE(second);
      EXPECT_EQ(second.errorKind(), ErrorKind::kInUse);
      EXPECT_NE(second.error().find("in use by another running copy"), std::string::npos) << second.error();
    }
  }
  EXPECT_EQ(owner.Release(), 0);

  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetString("owner"), "first copy");
  EXPECT_EQ(store->GetString("after"), "first copy");
}

// A database that is not a usable store is refused before anything is written: the whole file
// is byte for byte what it was, in rollback-journal and in WAL mode alike.
TEST(SqliteKeyValueStoreFaults, AnUnusablePrefsIsRefusedAndEveryByteStays) {
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;
  };
  const Case cases[] = {
      {"a view", "CREATE TABLE t(key, value); CREATE VIEW prefs AS SELECT key, value FROM t", "view"},
      {"other column names", "CREATE TABLE prefs(k TEXT PRIMARY KEY NOT NULL, v NOT NULL)", "no such column"},
      {"no unique key", "CREATE TABLE prefs(key TEXT, value)", "not usable"},
      {"an index by that name", "CREATE TABLE other(a); CREATE INDEX prefs ON other(a)", "index"},
  };
  for (const char* journal : {"DELETE", "WAL"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + journal);
      TempDir dir;
      const fs::path file = dir.path() / "prefs.sqlite3";
      ASSERT_EQ(MakeDatabase(file, std::string("PRAGMA journal_mode=") + journal + "; " + c.sql +
                                       "; CREATE TABLE notes(t); INSERT INTO notes VALUES('mine')"),
                "");
      const std::string before = ReadFile(file);
      ASSERT_FALSE(before.empty());
      auto store = SqliteKeyValueStore::Open(dir.path());
      ASSERT_FALSE(store);
      EXPECT_EQ(store.errorKind(), ErrorKind::kFailed);
      EXPECT_NE(store.error().find(file.string()), std::string::npos) << store.error();
      EXPECT_NE(store.error().find(c.reason), std::string::npos) << store.error();
      EXPECT_EQ(ReadFile(file), before);
    }
  }
}

// A schema or a trigger of someone else's that refuses the rows does not stop the app from
// opening and reading the store, but every write says why it failed.
TEST(SqliteKeyValueStoreFaults, ASchemaOrTriggerThatRefusesRowsFailsEveryWriteWithItsReason) {
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;
  };
  const Case cases[] = {
      {"extra NOT NULL column",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL, owner NOT NULL);"
       "INSERT INTO prefs VALUES('kept', 'old', 'me')",
       "NOT NULL"},
      {"trigger that aborts",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
       "INSERT INTO prefs VALUES('kept', 'old');"
       "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'read-only by policy'); "
       "END;"
       "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'read-only by policy'); "
       "END",
       "read-only by policy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(MakeDatabase(dir.path() / "prefs.sqlite3", c.sql), "");
    auto store = OpenOrFail(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("kept"), "old");
    for (const char* key : {"kept", "new"}) {
      const Result<void> saved = store->SetString(key, "value");
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.errorKind(), ErrorKind::kFailed);
      EXPECT_NE(saved.error().find(c.reason), std::string::npos) << saved.error();
    }
    EXPECT_EQ(store->GetString("kept"), "old");
    EXPECT_FALSE(store->HasKey("new"));
  }
}

// Saves leave the database file alone: SQLite folds the journal in only in DoDeferredWork (run
// when the app is idle), and a journal that grows past the limit without an idle moment is
// folded in by a save, so it stays bounded.
TEST(SqliteKeyValueStoreFaults, SavesLeaveTheJournalForTheDeferredWorkAndItStaysBounded) {
  TempDir dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  const fs::path file = store->filePath();
  std::string text(47000, 'a');
  ASSERT_TRUE(store->SetString("range", text));
  ASSERT_TRUE(store->HasDeferredWork());
  ASSERT_TRUE(store->DoDeferredWork());
  EXPECT_FALSE(store->HasDeferredWork());
  const std::string folded = ReadFile(file);

  for (int i = 0; i < 50; ++i) {
    text[static_cast<size_t>(i)] = 'b';
    ASSERT_TRUE(store->SetString("range", text));
  }
  EXPECT_EQ(ReadFile(file), folded);
  EXPECT_TRUE(store->HasDeferredWork());
  ASSERT_TRUE(store->DoDeferredWork());
  EXPECT_FALSE(store->HasDeferredWork());
  EXPECT_NE(ReadFile(file), folded);

  // Well past the journal limit without any idle moment.
  for (int i = 0; i < 800; ++i) {
    text[static_cast<size_t>(i % 47000)] = static_cast<char>('c' + i % 20);
    ASSERT_TRUE(store->SetString("range", text));
  }
  const auto journalBytes = fs::file_size(fs::path(file.string() + "-wal"));
  EXPECT_LT(journalBytes, static_cast<uintmax_t>(SqliteKeyValueStore::kJournalPageLimit + 64) * 4096u);
  store.reset();
  store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetString("range"), text);
}

void SkipIfNoDisk(const std::string& result) {
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
}

// The disk fills while the app runs: saves fail with the reason, nothing stored changes, and
// saving works again as soon as there is room.
TEST(SqliteKeyValueStoreFaults, AFullDiskFailsSavesUntilThereIsRoomAgain) {
  TempDir dir;
  const std::string result = InChild([&]() -> std::string {
    if (std::string why = MountSmallDisk(dir.path(), 512 * 1024); !why.empty()) return why;
    auto opened = SqliteKeyValueStore::Open(dir.path());
    if (!opened) return "open: " + opened.error();
    SqliteKeyValueStore& store = **opened;
    if (!store.SetString("kept", "old")) return "first save failed";
    FillDisk(dir.path());
    const Result<void> saved = store.SetString("range", std::string(47000, 'r'));
    if (saved) return "a save on a full disk succeeded";
    if (saved.errorKind() != ErrorKind::kFailed) return "a full disk came back as busy";
    if (saved.error().find("full") == std::string::npos) return "no reason: " + saved.error();
    if (store.GetString("kept") != "old") return "an old value changed";
    fs::remove(dir.path() / "filler");
    if (!store.SetString("range", std::string(47000, 'r'))) return "no save after the disk had room";
    return {};
  });
  SkipIfNoDisk(result);
  EXPECT_EQ(result, "");
}

// A store that exists on a disk that is already full opens (its index then lives in memory),
// shows what it holds, and says at every save that it cannot save, until there is room.
TEST(SqliteKeyValueStoreFaults, AnExistingStoreOnAFullDiskOpensAndReads) {
  TempDir dir;
  const std::string result = InChild([&]() -> std::string {
    if (std::string why = MountSmallDisk(dir.path(), 512 * 1024); !why.empty()) return why;
    {
      auto opened = SqliteKeyValueStore::Open(dir.path());
      if (!opened) return "first open: " + opened.error();
      if (!(*opened)->SetString("RangeData_1", std::string(47000, 'x'))) return "first save failed";
    }
    FillDisk(dir.path());
    auto opened = SqliteKeyValueStore::Open(dir.path());
    if (!opened) return "the store did not open on a full disk: " + opened.error();
    SqliteKeyValueStore& store = **opened;
    if (!store.privateIndex()) return "the index file was made on a full disk";
    if (store.GetString("RangeData_1") != std::string(47000, 'x')) return "the stored slot did not read back";
    const Result<void> saved = store.SetString("RangeData_1", std::string(47000, 'y'));
    if (saved) return "a save on a full disk succeeded";
    if (saved.error().find("full") == std::string::npos) return "no reason: " + saved.error();
    fs::remove(dir.path() / "filler");
    if (!store.SetString("RangeData_1", std::string(47000, 'y'))) return "no save after the disk had room";
    opened->reset();
    auto again = SqliteKeyValueStore::Open(dir.path());
    if (!again) return "reopen: " + again.error();
    if ((*again)->GetString("RangeData_1") != std::string(47000, 'y')) return "the save did not last";
    return {};
  });
  SkipIfNoDisk(result);
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace engine
