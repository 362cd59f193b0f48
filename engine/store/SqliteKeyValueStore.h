#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The store the app keeps its preferences in: one SQLite file, `prefs.sqlite3`, in the data
// folder, with the table `prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)`. Strings are
// kept as TEXT and integers as INTEGER. GetString of an integer entry gives its decimal text;
// GetInt of a text entry gives the default, because guessing a number out of text would make
// a damaged or foreign entry look valid.
//
// The file runs in WAL mode with synchronous=FULL and every write outside a Transaction is its
// own transaction, so a crash, kill or power cut at any moment leaves every entry whole: the
// old value or the new one. A Transaction is all or nothing: if one of its writes fails, the
// writes after it are not made either and the whole transaction is rolled back, so a pair of
// entries that belong together never ends up half new.
//
// Write failures at run time (disk full, I/O errors) are logged as errors; the interface has
// no way to return them and the app keeps running on what it has in memory.
//
// While the store lives it holds an exclusive lock on `prefs.sqlite3.lock` next to the file, so
// a second running copy of the app cannot open the same folder and overwrite its entries.
//
// Not thread-safe: the app uses its store from the main thread only.
class SqliteKeyValueStore : public KeyValueStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  static constexpr const char* kLockFileName = "prefs.sqlite3.lock";

  // Opens (or creates) the store in dataDir, creating the folder if it does not exist. On
  // failure returns null and sets *error (when given) to a sentence that names the file and
  // the reason. A file that is not a usable SQLite database is refused and never modified.
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& dataDir,
                                                   std::string* error = nullptr);

  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
  void SetString(std::string_view key, std::string_view value) override;
  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) override;
  void SetInt(std::string_view key, int64_t value) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;

  const std::filesystem::path& filePath() const { return path_; }

 protected:
  void Begin() override;
  void CommitTransaction() override;
  void Rollback() override;

 private:
  SqliteKeyValueStore(std::filesystem::path path, sqlite3* db, int lockFd);
  bool Prepare(std::string* error);
  // Runs a prepared write statement; logs and returns false when it fails.
  bool RunWrite(sqlite3_stmt* statement, std::string_view key, std::string_view action);
  void Execute(sqlite3_stmt* statement, std::string_view what);
  void AbandonTransaction();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  int lockFd_ = -1;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  int depth_ = 0;
  // Set when a write or the BEGIN of the current outermost transaction failed; the rest of
  // that transaction is then skipped and it ends in a rollback.
  bool transactionFailed_ = false;
};

}  // namespace engine
