#include "engine/store/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Resets a statement and drops its bindings when the caller is done with it, on every path, so
// that no statement stays active (an active read would keep the WAL from being checkpointed)
// and no binding points at a caller's buffer after the call returned.
struct StatementUse {
  explicit StatementUse(sqlite3_stmt* s) : statement(s) {}
  ~StatementUse() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* statement;
};

// An empty std::string_view may carry a null pointer, which SQLite would bind as NULL instead
// of as an empty text; NOT NULL would then refuse to store an empty string.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Looks at an existing file before SQLite gets it, so that a file that is not a SQLite
// database is refused without SQLite ever opening it for writing. Returns the reason for
// refusing, or an empty string when the file is missing, empty or starts with the SQLite
// header.
std::string CheckExistingFile(const fs::path& file) {
  // O_NONBLOCK keeps a FIFO in the file's place from blocking the start-up.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return "it cannot be read: " + ErrnoText(errno);
  }
  std::string reason;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = "it cannot be examined: " + ErrnoText(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = "it is a folder, not a file";
  } else if (!S_ISREG(info.st_mode)) {
    reason = "it is not a regular file";
  } else if (info.st_size > 0) {
    static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its terminating zero.
    char head[sizeof kHeader] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof head)) {
      ssize_t n = ::pread(fd, head + got, sizeof head - static_cast<size_t>(got), got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = "it cannot be read: " + ErrnoText(errno);
        break;
      }
      if (n == 0) break;
      got += n;
    }
    if (reason.empty() &&
        (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0)) {
      reason = "it is not a SQLite database";
    }
  }
  ::close(fd);
  return reason;
}

std::string SqliteReason(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB: return "it is not a SQLite database";
    case SQLITE_CORRUPT: return std::string("it is damaged (") + sqlite3_errmsg(db) + ")";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return std::string("it is locked by another program (") + sqlite3_errmsg(db) + ")";
    default: return sqlite3_errmsg(db);
  }
}

// Runs a statement that returns at most one text row and gives that text in *row.
int StepOnce(sqlite3* db, const char* sql, std::string* row) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      if (row != nullptr) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        *row = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      }
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(statement);
  return rc;
}

// Opens the file with SQLite and makes it ready: checks that it reads as a database before
// anything is written to it, then switches to WAL and creates the table. Returns null and
// the reason on failure.
sqlite3* OpenDatabase(const fs::path& file, std::string* reason) {
  *reason = CheckExistingFile(file);
  if (!reason->empty()) return nullptr;

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](std::string why) -> sqlite3* {
    *reason = std::move(why);
    sqlite3_close(db);
    return nullptr;
  };
  if (rc != SQLITE_OK) {
    return fail(db != nullptr ? SqliteReason(db, rc) : "SQLite could not allocate a connection");
  }
  sqlite3_extended_result_codes(db, 1);
  // The lock file keeps other copies of the app away; this only waits out a short read by some
  // other tool, such as someone inspecting the file while the app runs.
  sqlite3_busy_timeout(db, 2000);
  // SQLite falls back to read-only when the file cannot be opened for writing.
  if (sqlite3_db_readonly(db, "main") == 1) return fail("it is read-only");

  // A plain read first: it fails on anything that is not a database, and writes nothing.
  rc = StepOnce(db, "SELECT count(*) FROM sqlite_master", nullptr);
  if (rc != SQLITE_OK) return fail(SqliteReason(db, rc));

  std::string mode;
  rc = StepOnce(db, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK)
    return fail("it cannot be switched to WAL journal mode (" + SqliteReason(db, rc) + ")");
  if (mode != "wal") return fail("it cannot be switched to WAL journal mode (it stays in " + mode + " mode)");
  rc = StepOnce(db, "PRAGMA synchronous=FULL", nullptr);
  if (rc != SQLITE_OK) return fail(SqliteReason(db, rc));
  rc = StepOnce(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
                nullptr);
  if (rc != SQLITE_OK) return fail("its prefs table cannot be created (" + SqliteReason(db, rc) + ")");
  return db;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const fs::path& dataDir, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  const fs::path file = dataDir / kFileName;
  auto fail = [&](const std::string& reason) {
    *error = "Cannot open the preferences file " + Quoted(file) + ": " + reason + ".";
    return nullptr;
  };

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    *error = "Cannot create the data folder " + Quoted(dataDir) + ": " + ec.message() + ".";
    return nullptr;
  }

  const fs::path lockPath = dataDir / kLockFileName;
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd < 0) return fail("its lock file " + Quoted(lockPath) + " cannot be opened: " + ErrnoText(errno));
  int flockResult;
  do {
    flockResult = ::flock(lockFd, LOCK_EX | LOCK_NB);
  } while (flockResult != 0 && errno == EINTR);
  if (flockResult != 0) {
    const int lockError = errno;
    ::close(lockFd);
    if (lockError == EWOULDBLOCK) return fail("it is in use by another running copy of the app");
    return fail("its lock file " + Quoted(lockPath) + " cannot be locked: " + ErrnoText(lockError));
  }

  std::string reason;
  sqlite3* db = OpenDatabase(file, &reason);
  if (db == nullptr) {
    ::close(lockFd);
    return fail(reason);
  }
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(file, db, lockFd));
  if (!store->Prepare(&reason)) return fail("its prefs table is not usable (" + reason + ")");
  return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(fs::path path, sqlite3* db, int lockFd)
    : path_(std::move(path)), db_(db), lockFd_(lockFd) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  // A Transaction holds a reference to its store and must end first.
  assert(depth_ == 0);
  for (sqlite3_stmt* statement : {get_, has_, set_, delete_, begin_, commit_, rollback_}) {
    sqlite3_finalize(statement);
  }
  // Closing the last connection checkpoints the WAL into the file and removes it.
  sqlite3_close(db_);
  // The lock goes last, so that no other copy can start on the file while it is still open here.
  ::close(lockFd_);
}

bool SqliteKeyValueStore::Prepare(std::string* error) {
  struct Entry {
    sqlite3_stmt** statement;
    const char* sql;
  };
  const Entry entries[] = {
      {&get_, "SELECT value FROM prefs WHERE key = ?1"},
      {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&set_,
       "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const Entry& entry : entries) {
    int rc = sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr);
    if (rc != SQLITE_OK) {
      *error = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
  StatementUse use(get_);
  int rc = BindText(get_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    // An INTEGER value comes back as its decimal text.
    const unsigned char* text = sqlite3_column_text(get_, 0);
    const int size = sqlite3_column_bytes(get_, 0);
    if (text != nullptr) return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    rc = sqlite3_errcode(db_);
  }
  if (rc != SQLITE_DONE) {
    Log::Error("Could not read \"" + std::string(key) + "\" from " + Quoted(path_) + ": " +
               sqlite3_errmsg(db_));
  }
  return std::string(defaultValue);
}

int64_t SqliteKeyValueStore::GetInt(std::string_view key, int64_t defaultValue) {
  StatementUse use(get_);
  int rc = BindText(get_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(get_, 0) == SQLITE_INTEGER) return sqlite3_column_int64(get_, 0);
    return defaultValue;
  }
  if (rc != SQLITE_DONE) {
    Log::Error("Could not read \"" + std::string(key) + "\" from " + Quoted(path_) + ": " +
               sqlite3_errmsg(db_));
  }
  return defaultValue;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
  StatementUse use(has_);
  int rc = BindText(has_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(has_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    Log::Error("Could not read \"" + std::string(key) + "\" from " + Quoted(path_) + ": " +
               sqlite3_errmsg(db_));
  }
  return false;
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
  StatementUse use(set_);
  int rc = BindText(set_, 1, key);
  if (rc == SQLITE_OK) rc = BindText(set_, 2, value);
  RunWrite(rc == SQLITE_OK ? set_ : nullptr, key, "save");
}

void SqliteKeyValueStore::SetInt(std::string_view key, int64_t value) {
  StatementUse use(set_);
  int rc = BindText(set_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_, 2, value);
  RunWrite(rc == SQLITE_OK ? set_ : nullptr, key, "save");
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
  StatementUse use(delete_);
  int rc = BindText(delete_, 1, key);
  RunWrite(rc == SQLITE_OK ? delete_ : nullptr, key, "delete");
}

bool SqliteKeyValueStore::RunWrite(sqlite3_stmt* statement, std::string_view key, std::string_view action) {
  const std::string what =
      "Could not " + std::string(action) + " \"" + std::string(key) + "\" in " + Quoted(path_);
  if (depth_ > 0 && transactionFailed_) {
    // The transaction already lost a write; making this one alone would leave it half done.
    Log::Error(what + ": an earlier step of the same transaction failed.");
    return false;
  }
  // A null statement means binding failed (for example a value beyond SQLite's size limit).
  const int rc = statement != nullptr ? sqlite3_step(statement) : sqlite3_errcode(db_);
  if (rc == SQLITE_DONE) return true;
  Log::Error(what + ": " + sqlite3_errmsg(db_));
  if (depth_ > 0) transactionFailed_ = true;
  return false;
}

void SqliteKeyValueStore::Execute(sqlite3_stmt* statement, std::string_view what) {
  StatementUse use(statement);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    Log::Error("Could not " + std::string(what) + " on " + Quoted(path_) + ": " + sqlite3_errmsg(db_));
    if (statement == begin_) transactionFailed_ = true;
  }
}

void SqliteKeyValueStore::Begin() {
  if (depth_++ > 0) return;  // A nested transaction joins the outer one.
  transactionFailed_ = false;
  Execute(begin_, "start a transaction");
}

void SqliteKeyValueStore::CommitTransaction() {
  assert(depth_ > 0);
  if (--depth_ > 0) return;
  if (transactionFailed_) {
    Log::Error("A transaction on " + Quoted(path_) + " was rolled back because one of its steps failed.");
    AbandonTransaction();
    return;
  }
  Execute(commit_, "commit a transaction");
  // A failed COMMIT (disk full, I/O error) can leave the transaction open; left so, every later
  // write would join it and be lost at exit.
  AbandonTransaction();
}

void SqliteKeyValueStore::Rollback() {
  assert(depth_ > 0);
  if (--depth_ > 0) return;  // Like the in-memory store: only the outermost transaction decides.
  AbandonTransaction();
}

void SqliteKeyValueStore::AbandonTransaction() {
  transactionFailed_ = false;
  // SQLite may already have rolled back by itself after an I/O error or a full disk.
  if (sqlite3_get_autocommit(db_) == 0) Execute(rollback_, "roll back a transaction");
}

}  // namespace engine
