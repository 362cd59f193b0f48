/*
 * Loads SQLite's function table at run time; the store's Open checks the result before Sqlite()
 * dereferences it.
 */
#include "engine/store/desktop/SqliteApi.h"

namespace engine {

const Result<const SqliteApi*>& SqliteApi::Get() {
  return SharedLibrary::LoadTableOnce<SqliteApi>({"libsqlite3.so.0", "libsqlite3.so"}, "SQLite library",
                                                 "SQLite is not available: ");
}

}  // namespace engine
