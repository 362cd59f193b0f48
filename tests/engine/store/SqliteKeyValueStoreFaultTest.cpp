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

#include "engine/store/desktop/SqliteKeyValueStore.h"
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

// A program that has the file open as the store opens (the sqlite3 shell in the middle of a
// write) keeps it: the store shares the file with it, its writes fail at once as busy (they
// never wait for the lock), reads go on, and the same writes pass once the lock is gone.
TEST(SqliteKeyValueStoreFaults, ALockHeldElsewhereMakesWritesBusyNotBlocked) {
  TempDir dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("kept", "old"));
  }
  ForeignWriter writer(dir.path() / "prefs.sqlite3");
  ASSERT_TRUE(writer.holding());
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->privateIndex());
  EXPECT_EQ(store->GetString("kept"), "old");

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

// Once the store is open, no other program gets the file's write lock: the WAL index is in the
// store's memory, so there is no shared lock to take.
TEST(SqliteKeyValueStoreFaults, WhileTheStoreIsOpenNoOtherProgramTakesTheWriteLock) {
  TempDir dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->privateIndex());
  ASSERT_TRUE(store->SetString("kept", "old"));
  ForeignWriter writer(store->filePath());
  EXPECT_FALSE(writer.holding());
  writer.Release();
  EXPECT_TRUE(store->SetString("kept", "new"));
  EXPECT_FALSE(fs::exists(dir.path() / "prefs.sqlite3-shm"));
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

  // Whatever lock file or WAL index file an older version left beside the store goes.
  for (const char* name : {"prefs.sqlite3.lock", "prefs.sqlite3-shm"}) std::ofstream(dir.path() / name) << "";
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

// The file and the journals beside it, as bytes: "" for a file that is not there.
struct Files {
  std::string main, wal, journal;
  bool walThere, journalThere;
  bool operator==(const Files&) const = default;
};

Files Snapshot(const fs::path& file) {
  const fs::path wal = file.string() + "-wal";
  const fs::path journal = file.string() + "-journal";
  return {ReadFile(file), ReadFile(wal), ReadFile(journal), fs::exists(wal), fs::exists(journal)};
}

// Overwrites part of the file's page `page` (1-based, 4096-byte pages) with garbage.
void DamagePage(const fs::path& file, int page) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(page - 1) * 4096 + 8);
  const std::string garbage(64, '\x5a');
  out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// Every kind of database that is not a usable store is refused, naming why, before anything in
// it changes: the file and its -wal and -journal are byte for byte what they were, in
// rollback-journal and in WAL mode alike. (Kinds that used to be opened and switched to WAL,
// only for every save to fail: an extra NOT NULL column, a trigger, a damaged page; and another
// program's database, which used to be adopted.)
TEST(SqliteKeyValueStoreFaults, AnUnusableFileIsRefusedAndEveryByteStays) {
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;
    int damagedPage = 0;
  };
  const std::string rows =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
      "INSERT INTO prefs SELECT 'key' || i, printf('%.3000c', 'v') FROM n;";
  const std::string table = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);";
  const std::string damaged = table + rows;
  const Case cases[] = {
      {"a view", "CREATE TABLE t(key, value); CREATE VIEW prefs AS SELECT key, value FROM t", "view"},
      {"other column names", "CREATE TABLE prefs(k TEXT PRIMARY KEY NOT NULL, v NOT NULL)", "not the one"},
      {"no unique key", "CREATE TABLE prefs(key TEXT, value)", "not the one"},
      {"an index by that name", "CREATE TABLE other(a); CREATE INDEX prefs ON other(a)", "index"},
      {"an extra NOT NULL column",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL, owner NOT NULL);"
       "INSERT INTO prefs VALUES('kept', 'old', 'me')",
       "not the one"},
      {"a check on the value",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK(length(value) < 9))",
       "not the one"},
      {"keys that ignore case",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, value NOT NULL)", "not the one"},
      {"a trigger that aborts",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
       "INSERT INTO prefs VALUES('kept', 'old');"
       "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'read-only by policy'); "
       "END",
       "trigger (no_insert)"},
      {"a trigger that copies rows",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); CREATE TABLE log(k);"
       "CREATE TRIGGER copy AFTER UPDATE ON prefs BEGIN INSERT INTO log VALUES(new.key); END",
       "trigger (copy)"},
      {"an index on the values",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); CREATE UNIQUE INDEX v ON "
       "prefs(value)",
       "index (v)"},
      {"another program's database", "CREATE TABLE accounts(id, name); INSERT INTO accounts VALUES(1, 'x')",
       "another program's database"},
      {"a damaged data page", damaged.c_str(), "damaged", 5},
  };
  // A reader (the command line's reading commands) refuses the same files for the same reasons.
  for (const auto access : {SqliteKeyValueStore::Access::kReadWrite, SqliteKeyValueStore::Access::kRead}) {
    for (const char* journal : {"DELETE", "WAL"}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + journal +
                     (access == SqliteKeyValueStore::Access::kRead ? ", to read" : ""));
        TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        ASSERT_EQ(MakeDatabase(file, std::string("PRAGMA journal_mode=") + journal + "; " + c.sql +
                                         "; CREATE TABLE notes(t); INSERT INTO notes VALUES('mine')"),
                  "");
        if (c.damagedPage > 0) DamagePage(file, c.damagedPage);
        const Files before = Snapshot(file);
        ASSERT_FALSE(before.main.empty());
        auto store = SqliteKeyValueStore::Open(dir.path(), access);
        ASSERT_FALSE(store);
        EXPECT_EQ(store.errorKind(), ErrorKind::kFailed);
        EXPECT_NE(store.error().find(file.string()), std::string::npos) << store.error();
        EXPECT_NE(store.error().find(c.reason), std::string::npos) << store.error();
        EXPECT_TRUE(Snapshot(file) == before);
      }
    }
  }
}

// The same kinds with a journal beside them that a crash of another program left: it is not
// folded in, and stays as it was.
TEST(SqliteKeyValueStoreFaults, ARefusedFileKeepsTheJournalBesideIt) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  ASSERT_EQ(MakeDatabase(file, "PRAGMA journal_mode=WAL; CREATE TABLE accounts(id, name)"), "");
  const std::string result = InChild([&]() -> std::string {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    if (std::string e = Exec(db, "INSERT INTO accounts VALUES(1, 'written before the crash')"); !e.empty())
      return e;
    _exit(0);  // No close: the journal stays beside the file, as after a crash.
  });
  ASSERT_EQ(result, "");
  const Files before = Snapshot(file);
  ASSERT_FALSE(before.wal.empty());
  auto store = SqliteKeyValueStore::Open(dir.path());
  ASSERT_FALSE(store);
  EXPECT_NE(store.error().find("another program's database"), std::string::npos) << store.error();
  EXPECT_TRUE(Snapshot(file) == before);
}

// A sound store beside foreign objects that do not touch `prefs` (a table of the user's own
// notes) is used, and those stay.
TEST(SqliteKeyValueStoreFaults, OtherTablesBesideASoundPrefsAreLeftAlone) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  ASSERT_EQ(
      MakeDatabase(
          file,
          "CREATE TABLE  prefs ( key TEXT PRIMARY KEY NOT NULL,\n value NOT NULL );"
          "INSERT INTO prefs VALUES('kept', 'old'); CREATE TABLE notes(t); INSERT INTO notes VALUES('mine')"),
      "");
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetString("kept"), "old");
  EXPECT_TRUE(store->SetString("kept", "new"));
  store.reset();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  EXPECT_EQ(Exec(db, "SELECT t FROM notes"), "");
  sqlite3_close(db);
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

// A power cut during the very first save of a new folder leaves the file half written (its
// pages, zeros where nothing landed yet, or without its first sector) beside the hot journal
// that undoes it. SQLite plays the journal back to the empty store, and the store takes that:
// none of these images is refused as "not a database", and the new store works.
TEST(SqliteKeyValueStoreFaults, APowerCutDuringTheFirstSaveLeavesAStoreThatOpens) {
  struct Image {
    const char* name;
    size_t zeroBytes;  // From the start; SIZE_MAX for the whole file.
  };
  const Image images[] = {{"as written", 0}, {"without its first sector", 512}, {"zero-filled", SIZE_MAX}};
  for (const Image& image : images) {
    SCOPED_TRACE(image.name);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    const fs::path journal = file.string() + "-journal";
    // A first transaction big enough to spill pages into the file before it commits, cut off.
    const std::string result = InChild([&]() -> std::string {
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      if (std::string e = Exec(db,
                               "PRAGMA cache_size=2; BEGIN; "
                               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                               "INSERT INTO prefs SELECT 'key' || i, printf('%.3000c', 'v') FROM n");
          !e.empty())
        return e;
      _exit(0);
    });
    ASSERT_EQ(result, "");
    ASSERT_GT(fs::file_size(journal), 0u);
    const auto size = fs::file_size(file);
    ASSERT_GT(size, 0u);
    {
      std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
      const std::string zeros(std::min<size_t>(image.zeroBytes, size), '\0');
      out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    {
      auto store = OpenOrFail(dir.path());
      ASSERT_NE(store, nullptr);
      EXPECT_FALSE(store->HasKey("key1"));
      EXPECT_TRUE(store->SetString("after", "the cut"));
    }
    EXPECT_FALSE(fs::exists(journal));
    auto store = OpenOrFail(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("after"), "the cut");
  }
}

// A file without the SQLite header and with no journal beside it is still refused untouched.
TEST(SqliteKeyValueStoreFaults, AZeroFilledFileWithoutAJournalIsRefused) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  std::ofstream(file, std::ios::binary) << std::string(8192, '\0');
  auto store = SqliteKeyValueStore::Open(dir.path());
  ASSERT_FALSE(store);
  EXPECT_NE(store.error().find("not a SQLite database"), std::string::npos) << store.error();
  EXPECT_EQ(ReadFile(file), std::string(8192, '\0'));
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

// A new data folder on a disk that is already full: the store opens empty, every save says the
// disk is full, nothing is left behind when it closes so, and once there is room the first save
// makes the store.
TEST(SqliteKeyValueStoreFaults, ANewStoreOnAFullDiskOpensAndIsMadeOnceThereIsRoom) {
  TempDir dir;
  const std::string result = InChild([&]() -> std::string {
    if (std::string why = MountSmallDisk(dir.path(), 512 * 1024); !why.empty()) return why;
    FillDisk(dir.path());
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    const fs::path file = data / "prefs.sqlite3";
    {
      auto opened = SqliteKeyValueStore::Open(data);
      if (!opened) return "the store did not open on a full disk: " + opened.error();
      SqliteKeyValueStore& store = **opened;
      if (store.setUp()) return "a new store was set up on a full disk";
      if (store.HasKey("RangeData_1") || store.GetString("RangeData_1", "none") != "none")
        return "a new store read something";
      const Result<void> saved = store.SetString("RangeData_1", std::string(47000, 'x'));
      if (saved) return "a save on a full disk succeeded";
      if (saved.error().find("full") == std::string::npos) return "no reason: " + saved.error();
    }
    for (const char* left : {"prefs.sqlite3", "prefs.sqlite3-journal", "prefs.sqlite3-wal"})
      if (fs::exists(data / left)) return std::string(left) + " was left behind";

    auto opened = SqliteKeyValueStore::Open(data);
    if (!opened) return "the second open failed: " + opened.error();
    SqliteKeyValueStore& store = **opened;
    {
      KeyValueStore::Transaction transaction(store);
      (void)store.SetString("RangeData_1", "a");
      if (transaction.Commit()) return "a transaction on a full disk succeeded";
    }
    fs::remove(dir.path() / "filler");
    if (Result<void> saved = store.SetString("RangeData_1", std::string(47000, 'y')); !saved)
      return "no save after the disk had room: " + saved.error();
    if (!store.setUp()) return "the store was not set up by the save";
    opened->reset();
    auto again = SqliteKeyValueStore::Open(data);
    if (!again) return "reopen: " + again.error();
    if ((*again)->GetString("RangeData_1") != std::string(47000, 'y')) return "the save did not last";
    return {};
  });
  SkipIfNoDisk(result);
  EXPECT_EQ(result, "");
}

// The WAL index file beside the store is denied, the two ways another program or the system
// can: made read-only before the store opens (a read-only bind mount in a private mount
// namespace) and cut to nothing while the store runs. With the index in the store's memory,
// neither fails a save, and neither ends the process (a mapped index cut short under a running
// store is a bus error).
TEST(SqliteKeyValueStoreFaults, ADeniedIndexFileNeitherFailsSavesNorEndsTheProcess) {
  TempDir dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("kept", "old"));
  }
  const fs::path index = dir.path() / "prefs.sqlite3-shm";
  const fs::path readOnly = dir.path() / "read-only";
  const std::string result = InChild([&]() -> std::string {
    std::ofstream(index) << "";
    if (std::string why = testsupport::EnterPrivateMounts(); !why.empty()) return why;
    if (std::string why = testsupport::DenyWrites(index, readOnly); !why.empty()) return why;
    auto opened = SqliteKeyValueStore::Open(dir.path());
    if (!opened) return "open with a read-only index file: " + opened.error();
    SqliteKeyValueStore& store = **opened;
    if (Result<void> saved = store.SetString("kept", "new"); !saved) return "save: " + saved.error();
    umount(index.c_str());
    // Cut short by another program while the store runs, again and again.
    for (int i = 0; i < 20; ++i) {
      if (::truncate(index.c_str(), 0) != 0) std::ofstream(index) << "";
      if (Result<void> saved = store.SetString("range", std::string(47000, static_cast<char>('a' + i)));
          !saved)
        return "save after the index file was cut: " + saved.error();
      if (Result<void> folded = store.DoDeferredWork(); !folded) return "fold: " + folded.error();
    }
    opened->reset();
    auto again = SqliteKeyValueStore::Open(dir.path());
    if (!again) return "reopen: " + again.error();
    if ((*again)->GetString("kept") != "new" || (*again)->GetString("range") != std::string(47000, 't'))
      return "the saves did not last";
    return {};
  });
  SkipIfNoDisk(result);
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace engine
