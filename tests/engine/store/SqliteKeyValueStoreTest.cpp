#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoreFaults.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

using ErrorCapture = testsupport::LogCapture;

// Binary mode keeps the bytes exact for before-and-after comparisons. A file that cannot be opened
// reads as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream closes when the function returns, so the bytes are
// handed over before a caller opens the store on them.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A failed open is recorded as a test failure but does not stop the test: the caller gets null and
// must check for it before using the store.
std::unique_ptr<SqliteKeyValueStore> OpenOrFail(const fs::path& dir) {
  auto store = SqliteKeyValueStore::Open(dir);
  EXPECT_TRUE(store) << store.error();
  return store ? std::move(*store) : nullptr;
}

// The error of an Open that must be refused, or "" (with a test failure) when it opened.
std::string Refusal(const fs::path& dir) {
  // If the open succeeds against expectation, the store is a local and closes on return, so it
  // does not keep the folder locked for the rest of the test.
  auto store = SqliteKeyValueStore::Open(dir);
  EXPECT_FALSE(store) << "opened " << dir;
  return store ? std::string() : store.error();
}

// Runs one query on a separate connection and gives its rows as text, one per element.
std::vector<std::string> Query(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  // Without the create flag a missing file is an open error and gives no rows, instead of leaving
  // a new empty database behind.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite returns a null pointer for an SQL NULL, and a std::string must not be built from
        // one, hence the marker text.
        const unsigned char* text = sqlite3_column_text(statement, 0);
        rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "<null>");
      }
    }
    // Finalizing has to come before the close, because a connection with a live statement refuses
    // to close. A statement that was never prepared is null here, which SQLite accepts as a no-op.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

struct StringCase {
  std::string key;
  std::string value;
};

const std::vector<StringCase>& StringCases() {
  // The embedded-zero value is given its length, 6 + 1 + 5 = 12, because building it from the bare
  // literal would stop at the zero and test only "before". The long value is 47003 characters.
  static const std::vector<StringCase> cases = {
      {"empty", ""},
      {"plain", "AKs,AQs,KQo"},
      {"utf8",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xC3\xB1 \xF0\x9F\x82\xA1"},  // Japanese, n tilde, a card.
      {"embedded-zero", std::string("before\0after", 12)},
      {"long", std::string(47000, 'x') + "end"},
      {"", "the empty key is a key like any other"},
      {"it's \"quoted\"; DROP TABLE prefs; --", "keys are bound, never pasted into SQL"},
  };
  return cases;
}

// The two limits catch any path that narrows the number or passes it through a floating-point
// type.
const std::vector<int64_t>& IntCases() {
  static const std::vector<int64_t> cases = {0, 1, -1, std::numeric_limits<int64_t>::max(),
                                             std::numeric_limits<int64_t>::min()};
  return cases;
}

TEST(SqliteKeyValueStore, ValuesSurviveCloseAndReopen) {
  TempDir dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_NE(store, nullptr);
    for (const auto& c : StringCases()) EXPECT_TRUE(store->SetString(c.key, c.value));
    // The keys are built from the index, int0 to int4, and the read loop after the reopen rebuilds
    // them the same way, so both loops must keep the same naming.
    for (size_t i = 0; i < IntCases().size(); ++i)
      EXPECT_TRUE(store->SetInt("int" + std::to_string(i), IntCases()[i]));
    // A default-constructed view has no data pointer; it must still be stored as an empty text.
    EXPECT_TRUE(store->SetString("null-view", std::string_view{}));
    EXPECT_TRUE(store->SetString("replaced", "first"));
    EXPECT_TRUE(store->SetString("replaced", "second"));
    EXPECT_TRUE(store->SetString("deleted", "gone soon"));
    EXPECT_TRUE(store->DeleteKey("deleted"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(store->DeleteKey("never-there"));
  }
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  for (const auto& c : StringCases()) {
    EXPECT_TRUE(store->HasKey(c.key)) << c.key;
    // The non-empty default tells a stored empty text from a lost entry: for the "empty" key the
    // result must be "", while a missing key would give "default".
    EXPECT_EQ(store->GetString(c.key, "default"), c.value) << c.key;
  }
  for (size_t i = 0; i < IntCases().size(); ++i) {
    // The fallback 7 is not among the integer cases, so a lost entry cannot pass as a stored one.
    EXPECT_EQ(store->GetInt("int" + std::to_string(i), 7), IntCases()[i]);
  }
  EXPECT_TRUE(store->HasKey("null-view"));
  EXPECT_EQ(store->GetString("null-view", "default"), "");
  EXPECT_EQ(store->GetString("replaced"), "second");
  EXPECT_FALSE(store->HasKey("deleted"));
  EXPECT_EQ(store->GetString("deleted", "default"), "default");
  EXPECT_EQ(store->GetInt("missing", -5), -5);
}

// A copy keeps the stored value as it is: text with a NUL and bytes that are no UTF-8, an
// integer, a BLOB another program wrote; copying a missing key writes nothing. Both stores.
TEST(SqliteKeyValueStore, CopyEntryKeepsTheStoredValueExactly) {
  TempDir dir;
  const std::string bytes = std::string("{\"AA\":\0\xff\xfe", 9);
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("text", bytes));
    ASSERT_TRUE(store->SetInt("number", 7));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(testsupport::Exec(db, "INSERT INTO prefs VALUES('blob', x'00ff01')"), "");
  sqlite3_close(db);
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_NE(store, nullptr);
    for (const char* key : {"text", "number", "blob"})
      ASSERT_TRUE(store->CopyEntry(key, std::string("Backup.") + key));
    ASSERT_TRUE(store->CopyEntry("missing", "Backup.missing"));
    EXPECT_FALSE(store->HasKey("Backup.missing"));
    EXPECT_EQ(store->GetString("Backup.text"), bytes);
    EXPECT_EQ(store->GetInt("Backup.number"), 7);
  }
  EXPECT_EQ(Query(dir.path() / "prefs.sqlite3",
                  "SELECT typeof(value) || hex(value) FROM prefs WHERE key = 'Backup.blob'"),
            std::vector<std::string>{"blob00FF01"});

  MemoryKeyValueStore memory;
  ASSERT_TRUE(memory.SetString("text", bytes));
  ASSERT_TRUE(memory.CopyEntry("text", "Backup.text"));
  EXPECT_EQ(memory.GetString("Backup.text"), bytes);
}

TEST(SqliteKeyValueStore, IntegerAndTextEntriesReadAcrossTypes) {
  TempDir dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->SetInt("number", std::numeric_limits<int64_t>::min()));
  EXPECT_TRUE(store->SetString("text", "42"));
  // An integer entry read as text comes back in decimal, here the lowest 64-bit value with its
  // sign.
  EXPECT_EQ(store->GetString("number"), "-9223372036854775808");
  // Text that looks like a number is still text: the default comes back.
  EXPECT_EQ(store->GetInt("text", 9), 9);
  // A key may change type when it is written again.
  EXPECT_TRUE(store->SetInt("text", 5));
  EXPECT_EQ(store->GetInt("text", 9), 5);
  EXPECT_TRUE(store->SetString("number", "now text"));
  EXPECT_EQ(store->GetInt("number", 9), 9);
  EXPECT_EQ(store->GetString("number"), "now text");
}

TEST(SqliteKeyValueStore, WithStringLendsWhatGetStringGives) {
  // The file lends the text from SQLite's memory, the memory store through GetString; both must
  // give what GetString gives: text with a NUL and bytes past ASCII, an integer's decimal text, an
  // empty text, and nothing for a key without a value. A second read while the first text is held
  // would reuse the statement, so each read is checked on its own.
  TempDir dir;
  auto file = OpenOrFail(dir.path());
  ASSERT_NE(file, nullptr);
  MemoryKeyValueStore memory;
  const std::string text = std::string("range \0 ", 8) + "\xE3\x83\xAC" + std::string(100000, 'x');
  for (KeyValueStore* store :
       {static_cast<KeyValueStore*>(file.get()), static_cast<KeyValueStore*>(&memory)}) {
    ASSERT_TRUE(store->SetString("text", text));
    ASSERT_TRUE(store->SetInt("number", -12));
    ASSERT_TRUE(store->SetString("empty", ""));
    for (const char* key : {"text", "number", "empty", "absent"}) {
      const std::string lent =
          store->WithString(key, [](std::string_view value) { return std::string(value); });
      EXPECT_EQ(lent, store->GetString(key)) << key;
    }
    EXPECT_EQ(store->WithString("text", [](std::string_view value) { return value.size(); }), text.size());
  }
}

TEST(SqliteKeyValueStore, FileHasTheAgreedLayout) {
  TempDir dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->SetString("s", "text"));
    EXPECT_TRUE(store->SetInt("i", 3));
  }
  const fs::path file = dir.path() / "prefs.sqlite3";
  // SQLite keeps the text of the CREATE statement, so this comparison is exact down to the
  // spacing; rewording the statement in the store fails here even if the table means the same.
  EXPECT_EQ(Query(file, "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
            std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"});
  // The value column declares no type, so SQLite stores each value as it was bound. That is what
  // lets the store tell an integer from text that looks like one.
  EXPECT_EQ(Query(file, "SELECT key || ':' || typeof(value) FROM prefs ORDER BY key"),
            (std::vector<std::string>{"i:integer", "s:text"}));
  // WAL mode is recorded in the database file, so a new connection sees it after the store has
  // closed.
  EXPECT_EQ(Query(file, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

// Both stores must agree on what a transaction keeps, so that tests on the in-memory store hold
// for the file too. Nested transactions join the outer one: only the outermost decides.
TEST(SqliteKeyValueStore, TransactionsKeepPairsWholeLikeTheMemoryStore) {
  struct Case {
    const char* name;
    bool nested;
    bool commitInner;
    bool commitOuter;
    bool expectNew;
  };
  // In the last row the inner transaction ends without a commit, yet its write is kept, because
  // the outer one commits. In the third row the inner commit succeeds and its write is still lost
  // with the outer.
  const Case cases[] = {
      {"not committed", false, false, false, false},
      {"committed", false, false, true, true},
      {"inner committed, outer not", true, true, false, false},
      {"both committed", true, true, true, true},
      {"inner not committed, outer committed", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto file = OpenOrFail(dir.path());
    ASSERT_NE(file, nullptr);
    MemoryKeyValueStore memory;
    for (KeyValueStore* store :
         {static_cast<KeyValueStore*>(file.get()), static_cast<KeyValueStore*>(&memory)}) {
      EXPECT_TRUE(store->SetString("range.name", "old"));
      EXPECT_TRUE(store->SetInt("range.count", 1));
      {
        // The old values were saved outside any transaction, so they are what a dropped one must
        // fall back to. The enclosing block ends the transaction before the results are checked.
        KeyValueStore::Transaction outer(*store);
        EXPECT_TRUE(store->SetString("range.name", "new"));
        if (c.nested) {
          KeyValueStore::Transaction inner(*store);
          EXPECT_TRUE(store->SetInt("range.count", 2));
          if (c.commitInner) {
            EXPECT_TRUE(inner.Commit());
          }
        } else {
          EXPECT_TRUE(store->SetInt("range.count", 2));
        }
        // Inside the transaction its own writes are visible.
        EXPECT_EQ(store->GetString("range.name"), "new");
        EXPECT_EQ(store->GetInt("range.count"), 2);
        if (c.commitOuter) {
          EXPECT_TRUE(outer.Commit());
        }
      }
      EXPECT_EQ(store->GetString("range.name"), c.expectNew ? "new" : "old");
      EXPECT_EQ(store->GetInt("range.count"), c.expectNew ? 2 : 1);
    }
    // The reset cannot be folded into the assignment below: the right side runs first, and the
    // open would be refused while the old store was still alive.
    file.reset();
    file = OpenOrFail(dir.path());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetString("range.name"), c.expectNew ? "new" : "old");
    EXPECT_EQ(file->GetInt("range.count"), c.expectNew ? 2 : 1);
  }
}

// A write that the file system refuses (here: the file size limit, which behaves like a full
// disk) is reported to the caller with the key and the file, takes the rest of its transaction
// down with it, and leaves the store usable.
TEST(SqliteKeyValueStore, WriteFailureIsReportedAndLeavesTransactionWhole) {
  TempDir dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->SetString("a", "old"));
  EXPECT_TRUE(store->SetString("c", "old"));
  // 4 MiB, four times the 1 MiB file size limit set below, so this value cannot fit whatever the
  // file already holds.
  const std::string huge(4 << 20, 'h');
  Result<void> single;
  Result<void> inside[3];
  Result<void> committed;
  {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal kills the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the store can report.
    auto* savedHandler = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // without privileges.
    rlimit small = saved;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    // Results are only collected while the limit is on and checked after it is lifted. An ASSERT
    // in between would return early and leave the limit and signal setting in place for later
    // tests.
    single = store->SetString("single", huge);
    {
      KeyValueStore::Transaction transaction(*store);
      inside[0] = store->SetString("a", "new");
      inside[1] = store->SetString("big", huge);
      inside[2] = store->SetString("c", "new");
      committed = transaction.Commit();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
  }
  ASSERT_FALSE(single);
  EXPECT_EQ(single.errorKind(), ErrorKind::kFailed);
  EXPECT_NE(single.error().find("\"single\""), std::string::npos) << single.error();
  EXPECT_NE(single.error().find("prefs.sqlite3"), std::string::npos) << single.error();
  // Success inside a transaction is provisional: this write was accepted, yet "a" reads "old"
  // again once the transaction has failed.
  EXPECT_TRUE(inside[0]);
  ASSERT_FALSE(inside[1]);
  EXPECT_NE(inside[1].error().find("\"big\""), std::string::npos) << inside[1].error();
  // The write after the failed one is not made, and the commit gives the first failure.
  ASSERT_FALSE(inside[2]);
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error(), inside[1].error());
  EXPECT_FALSE(store->HasKey("single"));
  EXPECT_EQ(store->GetString("a"), "old");
  EXPECT_EQ(store->GetString("c"), "old");
  EXPECT_FALSE(store->HasKey("big"));

  // The connection must not be left inside a dead transaction: later writes reach the file.
  EXPECT_TRUE(store->SetString("after", "saved"));
  // Reopening proves the values come from the file and not from the state of the old connection.
  store.reset();
  store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetString("after"), "saved");
  EXPECT_EQ(store->GetString("a"), "old");
  EXPECT_EQ(store->GetString("c"), "old");
  EXPECT_FALSE(store->HasKey("big"));
}

TEST(SqliteKeyValueStore, MissingDataFolderIsCreated) {
  TempDir dir;
  const fs::path nested = dir.path() / "not" / "there" / "yet";
  {
    auto store = OpenOrFail(nested);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->SetInt("k", 1));
  }
  EXPECT_TRUE(fs::is_regular_file(nested / "prefs.sqlite3"));
  auto store = OpenOrFail(nested);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("k"), 1);
}

TEST(SqliteKeyValueStore, EmptyFileBecomesAStore) {
  TempDir dir;
  // SQLite takes a zero-length file for a new, empty database, so this must not be refused like
  // the non-database files below.
  WriteFile(dir.path() / "prefs.sqlite3", "");
  auto store = OpenOrFail(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->SetString("k", "v"));
  EXPECT_EQ(store->GetString("k"), "v");
}

// Whatever is in the file's place, a file that is not a SQLite database is refused with a
// message that names it, and not one byte of it changes.
TEST(SqliteKeyValueStore, NonDatabaseFileIsRefusedUntouched) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  std::string randomBytes(8192, '\0');
  for (char& byte : randomBytes) byte = static_cast<char>(random() & 0xff);
  // The 16 bytes include the zero that ends SQLite's header text. A file like this gets past a
  // check of the header alone and has to be refused for what follows it.
  std::string headerThenGarbage = std::string("SQLite format 3\0", 16) + randomBytes;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"random bytes", randomBytes},
      {"text file", "AKs,AQs\nThese are my notes, not a database.\n"},
      {"one byte", "x"},
      {"SQLite header followed by garbage", headerThenGarbage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    WriteFile(file, c.bytes);
    const std::string error = Refusal(dir.path());
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("not a SQLite database"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(file), c.bytes);
    // A leftover journal would show that the refused open had begun to work on the file.
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.sqlite3-wal"));
  }
}

TEST(SqliteKeyValueStore, UnusablePathsAreRefused) {
  {
    SCOPED_TRACE("a folder where the file should be");
    TempDir dir;
    fs::create_directory(dir.path() / "prefs.sqlite3");
    const std::string error = Refusal(dir.path());
    EXPECT_NE(error.find((dir.path() / "prefs.sqlite3").string()), std::string::npos) << error;
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  }
  {
    SCOPED_TRACE("a file where the data folder should be");
    TempDir dir;
    const fs::path notAFolder = dir.path() / "data";
    WriteFile(notAFolder, "plain file");
    const std::string error = Refusal(notAFolder);
    EXPECT_NE(error.find(notAFolder.string()), std::string::npos) << error;
    EXPECT_EQ(ReadFile(notAFolder), "plain file");
  }
}

TEST(SqliteKeyValueStore, ReadOnlyFolderOrFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, where permission bits do not stop writes";
  {
    SCOPED_TRACE("read-only folder");
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    const std::string error = Refusal(dir.path());
    EXPECT_NE(error.find("prefs.sqlite3"), std::string::npos) << error;
    chmod(dir.path().c_str(), 0755);
  }
  {
    SCOPED_TRACE("read-only file");
    TempDir dir;
    { ASSERT_NE(OpenOrFail(dir.path()), nullptr); }
    // The store opened on the line above is a temporary, already closed here, so the bytes read
    // are those of a finished, valid database.
    const fs::path file = dir.path() / "prefs.sqlite3";
    const std::string before = ReadFile(file);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const std::string error = Refusal(dir.path());
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(ReadFile(file), before);
  }
}

// A store opened to read (the command line's reading commands) reads what the app stored and
// changes nothing: not the bytes of the file, not its journal mode, not an empty new file, and
// it never makes a folder or a file. Its writes fail, alone and in a transaction.
TEST(SqliteKeyValueStore, AStoreOpenedToReadChangesNothingAndRefusesWrites) {
  constexpr auto kRead = SqliteKeyValueStore::Access::kRead;
  for (const char* journal : {"delete", "wal"}) {
    SCOPED_TRACE(journal);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
      const std::string sql = std::string("PRAGMA journal_mode=") + journal +
                              "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                              "INSERT INTO prefs VALUES('text', 'kept'), ('number', 7)";
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    const std::string before = ReadFile(file);
    {
      auto store = SqliteKeyValueStore::Open(dir.path(), kRead);
      ASSERT_TRUE(store) << store.error();
      EXPECT_EQ((*store)->GetString("text"), "kept");
      EXPECT_EQ((*store)->GetInt("number"), 7);
      EXPECT_TRUE((*store)->HasKey("text"));
      EXPECT_FALSE((*store)->HasKey("other"));
      const Result<void> saved = (*store)->SetString("text", "new");
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.errorKind(), ErrorKind::kFailed);
      EXPECT_NE(saved.error().find("open for reading only"), std::string::npos) << saved.error();
      EXPECT_NE(saved.error().find(file.string()), std::string::npos) << saved.error();
      EXPECT_FALSE((*store)->DeleteKey("text"));
      EXPECT_FALSE((*store)->CopyEntry("text", "copy"));
      {
        KeyValueStore::Transaction transaction(**store);
        EXPECT_FALSE((*store)->SetInt("number", 8));
        EXPECT_FALSE(transaction.Commit());
      }
      EXPECT_EQ((*store)->GetString("text"), "kept");
    }
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    EXPECT_EQ(Query(file, "PRAGMA journal_mode"), std::vector<std::string>{journal});
  }
  {
    SCOPED_TRACE("an empty file");
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    WriteFile(file, "");
    {
      auto store = SqliteKeyValueStore::Open(dir.path(), kRead);
      ASSERT_TRUE(store) << store.error();
      EXPECT_EQ((*store)->GetString("text", "none"), "none");
      EXPECT_FALSE((*store)->HasKey("text"));
    }
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
  }
  {
    SCOPED_TRACE("no file");
    TempDir dir;
    const fs::path folder = dir.path() / "data";
    auto store = SqliteKeyValueStore::Open(folder, kRead);
    ASSERT_FALSE(store);
    EXPECT_NE(store.error().find("does not exist"), std::string::npos) << store.error();
    fs::create_directory(folder);
    store = SqliteKeyValueStore::Open(folder, kRead);
    ASSERT_FALSE(store);
    EXPECT_FALSE(fs::exists(folder / "prefs.sqlite3"));
  }
}

// A reader holds the folder as the app does, and is kept out as the app is.
TEST(SqliteKeyValueStore, AStoreOpenedToReadHoldsTheFolderLikeAnyOther) {
  constexpr auto kRead = SqliteKeyValueStore::Access::kRead;
  TempDir dir;
  { ASSERT_TRUE(OpenOrFail(dir.path())->SetString("k", "v")); }
  {
    auto reader = SqliteKeyValueStore::Open(dir.path(), kRead);
    ASSERT_TRUE(reader) << reader.error();
    for (auto access : {SqliteKeyValueStore::Access::kReadWrite, kRead}) {
      auto second = SqliteKeyValueStore::Open(dir.path(), access);
      ASSERT_FALSE(second);
      EXPECT_EQ(second.errorKind(), ErrorKind::kInUse) << second.error();
    }
  }
  auto writer = OpenOrFail(dir.path());
  auto reader = SqliteKeyValueStore::Open(dir.path(), kRead);
  ASSERT_FALSE(reader);
  EXPECT_EQ(reader.errorKind(), ErrorKind::kInUse) << reader.error();
}

// Another running copy of the app holds the folder: a second opener is refused, in another
// process and in this one, until the first one closes.
TEST(SqliteKeyValueStore, SecondOpenerIsRefusedWhileTheFirstLives) {
  TempDir dir;
  testsupport::ChildHolding child([&](const testsupport::ChildHolding::Hold& hold) {
    auto store = SqliteKeyValueStore::Open(dir.path());
    // A failed open short-circuits to false, so the parent's check of holding() stops the test
    // instead of going on with no owner in place.
    hold(store && (*store)->SetString("owner", "child"));
    if (store) store->reset();
    return 0;
  });
  ASSERT_TRUE(child.holding());

  std::string error = Refusal(dir.path());
  EXPECT_NE(error.find((dir.path() / "prefs.sqlite3").string()), std::string::npos) << error;
  EXPECT_NE(error.find("is in use by another running copy"), std::string::npos) << error;

  // The child must be gone before this process opens the folder, or the next open would be refused
  // as well.
  EXPECT_EQ(child.Release(), 0);

  auto first = OpenOrFail(dir.path());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetString("owner"), "child");
  error = Refusal(dir.path());
  EXPECT_NE(error.find("is in use by another running copy"), std::string::npos) << error;
  first.reset();
  // The opened store is a temporary that closes at the end of this statement; only the fact that
  // it opened matters.
  EXPECT_TRUE(SqliteKeyValueStore::Open(dir.path()));
}

}  // namespace
}  // namespace engine
