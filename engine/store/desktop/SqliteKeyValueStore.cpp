#include "engine/store/desktop/SqliteKeyValueStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cctype>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/desktop/SqliteApi.h"
#include "engine/store/desktop/StoreFileLock.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// SQLite's functions; loaded by Open before any connection exists, so every other use finds them.
const SqliteApi& Sqlite() { return **SqliteApi::Get(); }

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Resets a statement and drops its bindings when the caller is done with it, on every path, so
// that no statement stays active (an active read would keep the WAL from being checkpointed)
// and no binding points at a caller's buffer after the call returned. A statement that could not
// be prepared (null) has nothing to reset.
struct StatementUse {
  explicit StatementUse(sqlite3_stmt* s) : statement(s) {}
  ~StatementUse() {
    if (statement == nullptr) return;
    Sqlite().reset(statement);
    Sqlite().clear_bindings(statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* statement;
};

// An empty std::string_view may carry a null pointer, which SQLite would bind as NULL instead
// of as an empty text; NOT NULL would then refuse to store an empty string.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  const char* data = text.data() != nullptr ? text.data() : "";
  return Sqlite().bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string SqliteReason(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB: return "it is not a SQLite database";
    case SQLITE_CORRUPT: return std::string("it is damaged (") + Sqlite().errmsg(db) + ")";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return std::string("it is locked by another program (") + Sqlite().errmsg(db) + ")";
    case SQLITE_READONLY: return "it is read-only";
    default: return Sqlite().errmsg(db);
  }
}

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Failures that say nothing about the file itself, only that the disk cannot take a write now
// (full, or failing to write): the store is used all the same and its saves fail and are
// retried until the disk takes them.
bool IsDiskFailure(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
}

// Runs a statement that returns at most one text row and gives that text in *row.
int StepOnce(sqlite3* db, const char* sql, std::string* row) {
  sqlite3_stmt* statement = nullptr;
  int rc = Sqlite().prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = Sqlite().step(statement);
    if (rc == SQLITE_ROW) {
      if (row != nullptr) {
        const unsigned char* text = Sqlite().column_text(statement, 0);
        *row = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      }
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  Sqlite().finalize(statement);
  return rc;
}

// Closes a connection that was refused without letting SQLite fold a leftover journal into the
// file on the way out: a refused file keeps every byte.
void CloseUntouched(sqlite3* db) {
  if (db == nullptr) return;
  Sqlite().db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Sqlite().close(db);
}

// The table every version of the app has made, as SQLite keeps its text in the schema.
constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

// The schema text with letter case and spacing that do not change its meaning taken out, so a
// table that someone made again with the sqlite3 shell in other spacing still counts as ours.
std::string Normalised(std::string_view sql) {
  std::string out;
  bool space = false;
  for (char ch : sql) {
    if (std::isspace(static_cast<unsigned char>(ch))) {
      space = true;
      continue;
    }
    const bool punctuation = ch == '(' || ch == ')' || ch == ',';
    const bool afterPunctuation =
        !out.empty() && (out.back() == '(' || out.back() == ')' || out.back() == ',');
    if (space && !out.empty() && !punctuation && !afterPunctuation) out += ' ';
    space = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return out;
}

// What the schema says about the store; the reason to refuse it, or nothing.
struct SchemaVerdict {
  bool hasTable = false;
  std::string refusal;
};

// Only a file that holds exactly the app's table, with nothing acting on it, is used. An empty
// database is a new store; anything else that has no `prefs` is another program's database
// and is never adopted. Other objects beside a sound `prefs` (a table a user added for their
// own notes) cannot change what the app reads or writes and stay as they are.
SchemaVerdict JudgeSchema(sqlite3* db, int* rc) {
  SchemaVerdict verdict;
  sqlite3_stmt* statement = nullptr;
  *rc =
      Sqlite().prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &statement, nullptr);
  std::vector<std::string> others;
  std::string prefsType;
  std::string prefsSql;
  std::string inTheWay;
  auto column = [&](int index) {
    const unsigned char* text = Sqlite().column_text(statement, index);
    return std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "");
  };
  while (*rc == SQLITE_OK) {
    const int step = Sqlite().step(statement);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      *rc = step;
      break;
    }
    const std::string type = column(0);
    const std::string name = column(1);
    const std::string table = column(2);
    if (name == "prefs") {
      prefsType = type;
      prefsSql = column(3);
    } else if (table == "prefs") {
      // The key's own index is SQLite's; any other index, and any trigger, could refuse or
      // change the rows the app writes.
      if (name != "sqlite_autoindex_prefs_1" && inTheWay.empty()) inTheWay = "a " + type + " (" + name + ")";
    } else if (type == "table" && others.size() < 3) {
      others.push_back(name);
    } else if (others.empty()) {
      others.push_back(name);
    }
  }
  Sqlite().finalize(statement);
  if (*rc != SQLITE_OK) return verdict;
  if (prefsType.empty()) {
    if (!others.empty()) {
      std::string names;
      for (const std::string& name : others) names += (names.empty() ? "" : ", ") + name;
      verdict.refusal = "it is another program's database (it has no prefs table but holds " + names + ")";
    }
    return verdict;
  }
  verdict.hasTable = true;
  if (prefsType != "table") {
    verdict.refusal = "its prefs is a " + prefsType + ", not a table";
  } else if (Normalised(prefsSql) != Normalised(kCreateTable)) {
    verdict.refusal = "its prefs table is not the one Range Brush makes (" + prefsSql + ")";
  } else if (!inTheWay.empty()) {
    verdict.refusal = inTheWay + " acts on its prefs table";
  }
  return verdict;
}

struct Connection {
  sqlite3* db = nullptr;
  SchemaVerdict schema;
  int rc = SQLITE_OK;
  std::string reason;
};

// Opens the file with SQLite and reads its schema, which writes nothing to the file (only a
// hot journal beside it is played back, as any reader of the file would). With privateIndex,
// the connection keeps the WAL index in its own memory (exclusive locking mode) instead of in
// the shared-memory file beside the database: nothing another program does to that file can
// then fail a save or, through the mapped memory, end the app.
Connection OpenConnection(const fs::path& file, bool privateIndex, int waitMilliseconds) {
  Connection c;
  c.rc = Sqlite().open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr);
  if (c.rc != SQLITE_OK) {
    c.reason = c.db != nullptr ? SqliteReason(c.db, c.rc) : "SQLite could not allocate a connection";
    CloseUntouched(c.db);
    c.db = nullptr;
    return c;
  }
  Sqlite().extended_result_codes(c.db, 1);
  // Only while opening: waits out a short read by some other tool, such as someone inspecting
  // the file as the app starts. Once open, writes never wait (see the header).
  Sqlite().busy_timeout(c.db, waitMilliseconds);
  auto fail = [&](int rc, std::string reason) {
    c.rc = rc;
    c.reason = std::move(reason);
    CloseUntouched(c.db);
    c.db = nullptr;
    return c;
  };
  // SQLite falls back to read-only when the file cannot be opened for writing.
  if (Sqlite().db_readonly(c.db, "main") == 1) return fail(SQLITE_READONLY, "it is read-only");
  if (privateIndex) {
    const int rc = StepOnce(c.db, "PRAGMA locking_mode=EXCLUSIVE", nullptr);
    if (rc != SQLITE_OK) return fail(rc, SqliteReason(c.db, rc));
  }
  // synchronous is the connection's own setting and writes nothing.
  if (const int rc = StepOnce(c.db, "PRAGMA synchronous=FULL", nullptr); rc != SQLITE_OK)
    return fail(rc, SqliteReason(c.db, rc));
  // A plain read first: it fails on anything that is not a database, and writes nothing.
  int rc = SQLITE_OK;
  c.schema = JudgeSchema(c.db, &rc);
  if (rc != SQLITE_OK) return fail(rc, SqliteReason(c.db, rc));
  if (!c.schema.refusal.empty()) return fail(SQLITE_ERROR, c.schema.refusal);
  // A damaged page that the schema read did not touch would fail saves later, after the file
  // had already been changed; a quick check reads every page now (a store is a few hundred KB).
  std::string check;
  rc = StepOnce(c.db, "PRAGMA quick_check(1)", &check);
  if (rc != SQLITE_OK) return fail(rc, SqliteReason(c.db, rc));
  if (check != "ok") return fail(SQLITE_CORRUPT, "it is damaged (" + check + ")");
  return c;
}

// The files SQLite may leave beside the database, to put back as they were when a file is
// refused: SQLite creates an empty journal when it opens a WAL database and keeps it when it
// closes without folding it in.
struct SideFiles {
  explicit SideFiles(const fs::path& file) : wal(file.string() + "-wal"), hadWal(fs::exists(wal)) {}
  void RemoveOwnLeftovers() const {
    std::error_code ec;
    if (!hadWal && fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0) fs::remove(wal, ec);
  }
  fs::path wal;
  bool hadWal;
};

}  // namespace

Result<std::unique_ptr<SqliteKeyValueStore>> SqliteKeyValueStore::Open(const fs::path& dataDir,
                                                                       Access access) {
  const fs::path file = dataDir / kFileName;
  auto fail = [&](const std::string& reason, ErrorKind kind = ErrorKind::kFailed) {
    return Fail("Cannot open the preferences file " + Quoted(file) + ": " + reason + ".", kind);
  };

  if (const Result<const SqliteApi*>& api = SqliteApi::Get(); !api) return fail(api.error());

  const bool writing = access == Access::kReadWrite;
  if (writing) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return Fail("Cannot create the data folder " + Quoted(dataDir) + ": " + ec.message() + ".");
  }

  std::unique_lock<std::mutex> registry = StoreFileLock::HoldRegistry();
  if (StoreFileLock::OpenHere(file)) return fail(StoreFileLock::kInUseReason, ErrorKind::kInUse);
  const SideFiles sideFiles(file);
  Result<int> locked = StoreFileLock::OpenAndLock(file, writing);
  if (!locked) return fail(locked.error(), locked.errorKind());
  const int lockFd = *locked;
  auto closeRefused = [&](const std::string& reason) {
    sideFiles.RemoveOwnLeftovers();
    RemoveIfEmpty(file, lockFd);
    ::close(lockFd);
    return fail(reason);
  };

  // The index in memory, unless another program has the file open right now (an exclusive
  // connection could not even read it then): that program needs the shared index to work
  // beside this one, and saves wait for it as for any lock it holds.
  Connection c = OpenConnection(file, true, 500);
  bool privateIndex = true;
  if (c.db == nullptr && IsBusy(c.rc)) {
    c = OpenConnection(file, false, 2000);
    privateIndex = false;
    if (c.db != nullptr)
      Log::Warning("The preferences file " + Quoted(file) +
                   " is open in another program; Range Brush shares it and saves wait for that program.");
  }
  if (c.db == nullptr) return closeRefused(c.reason);
  std::unique_ptr<SqliteKeyValueStore> store(
      new SqliteKeyValueStore(file, c.db, lockFd, privateIndex, access));
  StoreFileLock::Enter(lockFd);
  registry.unlock();

  auto refuse = [&](const std::string& reason) {
    Sqlite().db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    store.reset();
    sideFiles.RemoveOwnLeftovers();
    return fail(reason);
  };
  store->hasTable_ = c.schema.hasTable;
  if (c.schema.hasTable) {
    // The statement this opener needs first: one that SQLite cannot prepare on the table would
    // fail every read or save.
    if (store->Statement(writing ? kSet : kGet) == nullptr)
      return refuse(std::string("its prefs table is not usable (") + Sqlite().errmsg(store->db_) + ")");
    // The last thing to know before the file changes: that a save goes through. The trial row
    // is rolled back, so it never reaches the file. A disk that is full only now does not make
    // the file unusable; its saves fail and are retried like any later one.
    const int rc = writing ? store->TrialWrite() : SQLITE_OK;
    if (rc != SQLITE_OK && !IsBusy(rc) && !IsDiskFailure(rc))
      return refuse("a save to it fails (" + SqliteReason(store->db_, rc) + ")");
  }
  // A reader changes nothing: the file stays in the journal mode it has, and a new one stays empty.
  if (!writing) return store;
  if (Result<void> ready = store->SetUp(); !ready) {
    if (ready.errorKind() != ErrorKind::kBusy && !store->setUpDiskFailure_) return refuse(ready.error());
    Log::Warning("The preferences file " + Quoted(file) + " cannot be set up yet (" + ready.error() +
                 "); Range Brush tries again at every save.");
  }
  Sqlite().busy_timeout(store->db_, 0);
  return store;
}

// A new store on a disk that never took its first write is an empty file; it holds nothing, so
// it goes rather than stay behind as a store that was never made.
void SqliteKeyValueStore::RemoveIfEmpty(const fs::path& file, int lockFd) {
  struct stat held {};
  struct stat named {};
  if (::fstat(lockFd, &held) != 0 || held.st_size != 0) return;
  if (::stat(file.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) return;
  ::unlink(file.c_str());
  // SQLite's journal of the write that did not fit, when it left one.
  const fs::path journal = file.string() + "-journal";
  std::error_code ec;
  if (fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) == 0) fs::remove(journal, ec);
}

int SqliteKeyValueStore::TrialWrite() {
  int rc = StepOnce(db_, "BEGIN IMMEDIATE", nullptr);
  if (rc != SQLITE_OK) return rc;
  {
    sqlite3_stmt* set = Statement(kSet);
    StatementUse use(set);
    rc = set != nullptr ? BindText(set, 1, "RangeBrush.trial") : Sqlite().errcode(db_);
    if (rc == SQLITE_OK) rc = BindText(set, 2, "trial");
    if (rc == SQLITE_OK) rc = Sqlite().step(set);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  StepOnce(db_, "ROLLBACK", nullptr);
  return rc;
}

Result<void> SqliteKeyValueStore::SetUp() {
  if (setUp_) return {};
  setUpDiskFailure_ = false;
  auto failed = [&](const std::string& what, int rc) -> Result<void> {
    setUpDiskFailure_ = IsDiskFailure(rc);
    return Fail(what + " (" + SqliteReason(db_, rc) + ")",
                IsBusy(rc) ? ErrorKind::kBusy : ErrorKind::kFailed);
  };
  std::string mode;
  int rc = StepOnce(db_, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return failed("it cannot be switched to WAL journal mode", rc);
  if (mode != "wal") return Fail("it cannot be switched to WAL journal mode (it stays in " + mode + " mode)");
  if (!hasTable_) {
    rc = StepOnce(db_, kCreateTable, nullptr);
    if (rc != SQLITE_OK) return failed("its prefs table cannot be created", rc);
    hasTable_ = true;
  }
  // Checkpoints happen in DoDeferredWork, when the app is idle, not inside a save; the hook
  // counts what is left to fold in.
  Sqlite().wal_hook(db_, &SqliteKeyValueStore::OnCommit, this);
  setUp_ = true;
  return {};
}

SqliteKeyValueStore::SqliteKeyValueStore(fs::path path, sqlite3* db, int lockFd, bool privateIndex,
                                         Access access)
    : path_(std::move(path)), db_(db), lockFd_(lockFd), privateIndex_(privateIndex), access_(access) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  // A Transaction holds a reference to its store and must end first.
  assert(depth_ == 0);
  for (sqlite3_stmt* statement : statements_) Sqlite().finalize(statement);
  // Closing the last connection checkpoints the WAL into the file and removes it (when no other
  // program has the file open; else the journal stays and the next start folds it in).
  Sqlite().close(db_);
  // A reader leaves a new, empty file to the app that makes it.
  if (!setUp_ && access_ == Access::kReadWrite) RemoveIfEmpty(path_, lockFd_);
  // The lock goes last, so that no other copy can start on the file while it is still open here.
  const std::unique_lock<std::mutex> registry = StoreFileLock::HoldRegistry();
  StoreFileLock::Leave(lockFd_);
  ::close(lockFd_);
}

sqlite3_stmt* SqliteKeyValueStore::Statement(StatementId id) {
  static constexpr const char* kSql[kStatementCount] = {
      "SELECT value FROM prefs WHERE key = ?1",
      "SELECT 1 FROM prefs WHERE key = ?1",
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      "DELETE FROM prefs WHERE key = ?1",
      "INSERT INTO prefs(key, value) SELECT ?2, value FROM prefs WHERE key = ?1 "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      "BEGIN IMMEDIATE",
      "COMMIT",
      "ROLLBACK",
  };
  sqlite3_stmt*& statement = statements_[id];
  if (statement == nullptr &&
      Sqlite().prepare_v3(db_, kSql[id], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    Sqlite().finalize(statement);
    statement = nullptr;
  }
  return statement;
}

int SqliteKeyValueStore::OnCommit(void* self, sqlite3* db, const char* name, int pages) {
  auto* store = static_cast<SqliteKeyValueStore*>(self);
  store->journalPages_ = pages;
  if (pages >= kJournalPageLimit) {
    // No idle moment came for a long time: keep the journal from growing without end.
    int logFrames = 0;
    int folded = 0;
    if (Sqlite().wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded) == SQLITE_OK &&
        folded >= logFrames) {
      store->journalPages_ = 0;
    }
  }
  return SQLITE_OK;
}

Result<void> SqliteKeyValueStore::DoDeferredWork() {
  if (journalPages_ == 0) return {};
  int logFrames = 0;
  int folded = 0;
  const int rc = Sqlite().wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
  if (rc != SQLITE_OK) return WriteError("Could not fold the journal into " + Quoted(path_), rc);
  // A reader of another program may hold part of the journal back; the rest is folded in at
  // the next idle moment.
  if (folded >= logFrames) journalPages_ = 0;
  return {};
}

Error SqliteKeyValueStore::WriteError(std::string what, int rc) const {
  return Fail(std::move(what) + ": " + Sqlite().errmsg(db_),
              IsBusy(rc) ? ErrorKind::kBusy : ErrorKind::kFailed);
}

template <class Use>
bool SqliteKeyValueStore::ReadRow(StatementId id, std::string_view key, Use&& use) {
  if (!hasTable_) return false;  // A new store that has no table yet.
  sqlite3_stmt* read = Statement(id);
  StatementUse statement(read);
  int rc = read != nullptr ? BindText(read, 1, key) : Sqlite().errcode(db_);
  if (rc == SQLITE_OK) rc = Sqlite().step(read);
  if (rc == SQLITE_ROW) {
    if (use(read)) return true;
    rc = Sqlite().errcode(db_);
  }
  if (rc != SQLITE_DONE) {
    Log::Error("Could not read \"" + std::string(key) + "\" from " + Quoted(path_) + ": " +
               Sqlite().errmsg(db_));
  }
  return false;
}

template <class Use>
bool SqliteKeyValueStore::ReadText(std::string_view key, Use&& use) {
  return ReadRow(kGet, key, [&](sqlite3_stmt* get) {
    // An INTEGER value comes back as its decimal text; null only when SQLite has no memory for it.
    const unsigned char* text = Sqlite().column_text(get, 0);
    const int size = Sqlite().column_bytes(get, 0);
    if (text == nullptr) return false;
    use(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(size)));
    return true;
  });
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
  std::string value;
  if (!ReadText(key, [&](std::string_view text) { value.assign(text); })) value.assign(defaultValue);
  return value;
}

void SqliteKeyValueStore::LendString(std::string_view key, void (*use)(void*, std::string_view),
                                     void* context) {
  if (!ReadText(key, [&](std::string_view text) { use(context, text); })) use(context, {});
}

int64_t SqliteKeyValueStore::GetInt(std::string_view key, int64_t defaultValue) {
  int64_t value = defaultValue;
  ReadRow(kGet, key, [&](sqlite3_stmt* get) {
    if (Sqlite().column_type(get, 0) == SQLITE_INTEGER) value = Sqlite().column_int64(get, 0);
    return true;
  });
  return value;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
  return ReadRow(kHas, key, [](sqlite3_stmt*) { return true; });
}

Result<void> SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
  return Write(kSet, key, "save", [&](sqlite3_stmt* set) {
    const int rc = BindText(set, 1, key);
    return rc == SQLITE_OK ? BindText(set, 2, value) : rc;
  });
}

Result<void> SqliteKeyValueStore::SetInt(std::string_view key, int64_t value) {
  return Write(kSet, key, "save", [&](sqlite3_stmt* set) {
    const int rc = BindText(set, 1, key);
    return rc == SQLITE_OK ? Sqlite().bind_int64(set, 2, value) : rc;
  });
}

Result<void> SqliteKeyValueStore::DeleteKey(std::string_view key) {
  return Write(kDelete, key, "delete", [&](sqlite3_stmt* remove) { return BindText(remove, 1, key); });
}

Result<void> SqliteKeyValueStore::CopyEntry(std::string_view from, std::string_view to) {
  return Write(kCopy, to, "save", [&](sqlite3_stmt* copy) {
    const int rc = BindText(copy, 1, from);
    return rc == SQLITE_OK ? BindText(copy, 2, to) : rc;
  });
}

template <class Bind>
Result<void> SqliteKeyValueStore::Write(StatementId id, std::string_view key, std::string_view action,
                                        Bind&& bind) {
  // Ready also stops every write of a transaction that already lost one (or its start): making
  // this one alone would leave it half done.
  if (Result<void> ready = Ready(key, action); !ready) return ready;
  sqlite3_stmt* statement = Statement(id);
  StatementUse use(statement);
  // Preparing or binding may fail (for example a value beyond SQLite's size limit).
  int rc = statement != nullptr ? bind(statement) : Sqlite().errcode(db_);
  if (rc == SQLITE_OK) rc = Sqlite().step(statement);
  if (rc == SQLITE_DONE) return {};
  Error error = WriteError(
      "Could not " + std::string(action) + " \"" + std::string(key) + "\" in " + Quoted(path_), rc);
  if (depth_ > 0) transactionFailure_ = error;
  return error;
}

Result<void> SqliteKeyValueStore::Ready(std::string_view key, std::string_view action) {
  if (depth_ > 0 && transactionFailure_) return *transactionFailure_;
  if (setUp_) return {};
  const std::string what = key.empty()
                               ? std::string(action) + " on " + Quoted(path_)
                               : std::string(action) + " \"" + std::string(key) + "\" in " + Quoted(path_);
  Error error = Fail("Could not " + what + ": the store is open for reading only");
  if (access_ == Access::kReadWrite) {
    Result<void> ready = SetUp();
    if (ready) return {};
    error = Fail("Could not " + what + ": the store cannot be set up: " + ready.error(), ready.errorKind());
  }
  if (depth_ > 0) transactionFailure_ = error;
  return error;
}

Result<void> SqliteKeyValueStore::Execute(sqlite3_stmt* statement, std::string_view what) {
  StatementUse use(statement);
  const int rc = statement != nullptr ? Sqlite().step(statement) : Sqlite().errcode(db_);
  if (rc == SQLITE_DONE) return {};
  return WriteError("Could not " + std::string(what) + " on " + Quoted(path_), rc);
}

void SqliteKeyValueStore::Begin() {
  if (depth_++ > 0) return;  // A nested transaction joins the outer one.
  transactionFailure_.reset();
  if (Result<void> ready = Ready("", "start a transaction"); !ready) return;
  if (Result<void> begun = Execute(Statement(kBegin), "start a transaction"); !begun)
    transactionFailure_ = begun.failure();
}

Result<void> SqliteKeyValueStore::CommitTransaction() {
  assert(depth_ > 0);
  if (--depth_ > 0) return {};
  if (transactionFailure_) {
    Error failure = std::move(*transactionFailure_);
    AbandonTransaction();
    return failure;
  }
  Result<void> committed = Execute(Statement(kCommit), "commit a transaction");
  // A failed COMMIT (disk full, I/O error) can leave the transaction open; left so, every later
  // write would join it and be lost at exit.
  AbandonTransaction();
  return committed;
}

void SqliteKeyValueStore::Rollback() {
  assert(depth_ > 0);
  if (--depth_ > 0) return;  // Like the in-memory store: only the outermost transaction decides.
  AbandonTransaction();
}

void SqliteKeyValueStore::AbandonTransaction() {
  transactionFailure_.reset();
  // SQLite may already have rolled back by itself after an I/O error or a full disk.
  if (Sqlite().get_autocommit(db_) == 0) {
    if (Result<void> rolledBack = Execute(Statement(kRollback), "roll back a transaction"); !rolledBack)
      Log::Error(rolledBack.error());
  }
}

}  // namespace engine
