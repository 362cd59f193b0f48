#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Result.h"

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
// old value or the new one, and a write that returned success is on disk. A Transaction is all
// or nothing: if one of its writes fails, the writes after it are not made either and the whole
// transaction is rolled back, so a pair of entries that belong together never ends up half new.
//
// Writes never wait for a lock: when another program (a backup tool, the sqlite3 shell) that had
// the file open as the store opened holds its write lock, a write fails at once with
// ErrorKind::kBusy, so the app's main thread is never held up by someone else; the caller keeps
// what it could not save and tries again. Other failures (disk full, I/O errors) come back as
// ErrorKind::kFailed, with SQLite's reason in the message.
//
// SQLite folds the journal back into the database ("checkpoint") only in DoDeferredWork, which
// the app runs when it is idle, so no save pays for it; a journal that grows past a few
// megabytes without an idle moment is folded in at the end of the save that passed the limit.
//
// One owner per file: while the store lives it holds an exclusive lock (flock) on the database
// file itself, taken before SQLite looks at the file, so no second copy of the app, nor the
// command line, can open the same folder while this one runs; deleting files next to it cannot
// take the lock away. Such a refusal is ErrorKind::kInUse. The flock is only advisory for other
// programs; SQLite's own exclusive lock (see below) keeps them from reading the database while
// the store lives, though they may still copy the file's bytes.
//
// A file that is not a usable store is refused before anything in it changes: every byte
// stays, and so do the journals beside it. Usable means: a SQLite database that is empty (a new
// store) or holds the `prefs` table exactly as the app makes it, with no trigger or index of
// someone else's acting on it, that passes SQLite's quick check and takes a trial save (rolled
// back). Another program's database (other tables, no `prefs`) is refused, never adopted. Only
// then does the file change, by the switch to WAL (and, for a new store, the table).
//
// A disk that cannot take a write yet (full) does not make the store unusable: a new store on
// a full disk opens empty and reads nothing, every save fails with the disk's reason and tries
// to set the file up again, so the app keeps what the user did and saves it once there is room;
// a new file that never took a write is removed when the store closes.
//
// The WAL index (SQLite's "-shm" file) is kept in this process's memory, in SQLite's exclusive
// locking mode: one copy of the app owns the file anyway, and an index in a mapped file would
// let anything that truncates or denies that file end the app with a bus error. Other programs
// cannot read the file while the app runs. Only when another program already has the file open
// as the store opens is the shared index used, so that the two can work side by side.
//
// A store opened only to read (the command line's export, stats, render and equity) takes the
// same lock and refuses every file the app would refuse, for the same reasons, but changes
// nothing: it makes no trial save, neither switches the file to WAL nor makes the table (a new,
// empty file reads as an empty store and stays as it is), and creates neither the folder nor the
// file. Its writes fail with kFailed. A full disk, which only ever delays the app's saves, does not
// concern it at all.
//
// Statements are prepared when they are first used, so that a run that only reads prepares only
// what it reads with.
//
// Not thread-safe: the app uses its store from the main thread only.
class SqliteKeyValueStore : public KeyValueStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  // Journal pages after which a save folds the journal in itself instead of leaving it to the
  // next idle moment (4 KiB pages: 16 MiB, a few hundred range saves).
  static constexpr int kJournalPageLimit = 4096;

  enum class Access { kReadWrite, kRead };

  // Opens (or creates) the store in dataDir, creating the folder if it does not exist; for
  // kRead, opens an existing file only (see above). The error names the file and the reason.
  static Result<std::unique_ptr<SqliteKeyValueStore>> Open(const std::filesystem::path& dataDir,
                                                           Access access = Access::kReadWrite);

  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
  Result<void> SetString(std::string_view key, std::string_view value) override;
  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) override;
  Result<void> SetInt(std::string_view key, int64_t value) override;
  bool HasKey(std::string_view key) override;
  Result<void> DeleteKey(std::string_view key) override;
  // In SQL, so the value keeps its bytes and its SQLite type (a BLOB stays a BLOB).
  Result<void> CopyEntry(std::string_view from, std::string_view to) override;

  // Journal pages not yet folded into the database.
  bool HasDeferredWork() const override { return journalPages_ > 0; }
  Result<void> DoDeferredWork() override;

  const std::filesystem::path& filePath() const { return path_; }
  // True when the WAL index lives in this process's memory (the usual case, see above); false
  // when another program had the file open as it opened and the shared index is used.
  bool privateIndex() const { return privateIndex_; }
  // False while a new store (or the switch to WAL) still waits for a disk that takes a write,
  // and always for a store opened to read.
  bool setUp() const { return setUp_; }
  Access access() const { return access_; }

 protected:
  // The text stays in SQLite's memory, which the call reads from before the statement is reset.
  void LendString(std::string_view key, void (*use)(void*, std::string_view), void* context) override;
  void Begin() override;
  Result<void> CommitTransaction() override;
  void Rollback() override;

 private:
  // The statements, prepared on first use (Statement).
  enum StatementId { kGet, kHas, kSet, kDelete, kCopy, kBegin, kCommit, kRollback, kStatementCount };

  SqliteKeyValueStore(std::filesystem::path path, sqlite3* db, int lockFd, bool privateIndex, Access access);
  // Binds key to the read statement `id`, steps it, and on a row calls use(statement), which says
  // whether it could read the row. True when the key had a row that `use` read; false when it had
  // none or it cannot be read (the reason then logged).
  template <class Use>
  bool ReadRow(StatementId id, std::string_view key, Use&& use);
  // Calls use(text) with the stored text of key, still in SQLite's memory, and says whether there
  // was one; false, with the reason logged, when it cannot be read.
  template <class Use>
  bool ReadText(std::string_view key, Use&& use);
  // The statement, prepared now if it was not yet; null when SQLite cannot prepare it (its
  // reason is then the connection's error message).
  sqlite3_stmt* Statement(StatementId id);
  // Makes the file a WAL store with its table, once; a disk failure leaves it to the next write.
  Result<void> SetUp();
  // SetUp before a write; the failure names the key and the action when it cannot be done.
  Result<void> Ready(std::string_view key, std::string_view action);
  // A save that is rolled back: SQLite's result code for it.
  int TrialWrite();
  static void RemoveIfEmpty(const std::filesystem::path& file, int lockFd);
  // Runs the write statement `id` once bind(statement) gave SQLITE_OK, SetUp first; the failure
  // names the key and the action, and fails the open transaction too.
  template <class Bind>
  Result<void> Write(StatementId id, std::string_view key, std::string_view action, Bind&& bind);
  Result<void> Execute(sqlite3_stmt* statement, std::string_view what);
  void AbandonTransaction();
  Error WriteError(std::string what, int rc) const;
  static int OnCommit(void* self, sqlite3* db, const char* name, int pages);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  int lockFd_ = -1;
  bool privateIndex_ = false;
  bool hasTable_ = false;
  bool setUp_ = false;
  bool setUpDiskFailure_ = false;
  Access access_ = Access::kReadWrite;
  sqlite3_stmt* statements_[kStatementCount] = {};
  int depth_ = 0;
  int journalPages_ = 0;
  // The first failure of the current outermost transaction (its BEGIN or a write); the rest of
  // that transaction is then skipped and it ends in a rollback that reports this.
  std::optional<Error> transactionFailure_;
};

}  // namespace engine
