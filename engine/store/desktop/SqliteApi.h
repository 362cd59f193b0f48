#pragma once

#include <sqlite3.h>

#include "engine/core/Result.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

// Every SQLite function the store calls, named once (see RB_SHARED_LIBRARY_TABLE), as members
// without SQLite's prefix: `Sqlite().step(statement)`.
#define RB_SQLITE_FUNCTIONS(X)       \
  X(sqlite3_, open_v2)               \
  X(sqlite3_, close)                 \
  X(sqlite3_, errmsg)                \
  X(sqlite3_, errcode)               \
  X(sqlite3_, extended_result_codes) \
  X(sqlite3_, busy_timeout)          \
  X(sqlite3_, db_config)             \
  X(sqlite3_, db_readonly)           \
  X(sqlite3_, get_autocommit)        \
  X(sqlite3_, prepare_v2)            \
  X(sqlite3_, prepare_v3)            \
  X(sqlite3_, step)                  \
  X(sqlite3_, reset)                 \
  X(sqlite3_, finalize)              \
  X(sqlite3_, clear_bindings)        \
  X(sqlite3_, bind_text64)           \
  X(sqlite3_, bind_int64)            \
  X(sqlite3_, column_type)           \
  X(sqlite3_, column_text)           \
  X(sqlite3_, column_bytes)          \
  X(sqlite3_, column_int64)          \
  X(sqlite3_, wal_hook)              \
  X(sqlite3_, wal_checkpoint_v2)

// SQLite, opened when the first store file is opened rather than linked, so that the command-line
// runs that never touch a store (`--help`, `--version`) start without mapping and relocating it.
struct SqliteApi {
  RB_SHARED_LIBRARY_TABLE(RB_SQLITE_FUNCTIONS)

  // The table, loaded on the first call, or why SQLite cannot be loaded.
  static const Result<const SqliteApi*>& Get();
};

}  // namespace engine
