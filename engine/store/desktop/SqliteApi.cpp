#include "engine/store/desktop/SqliteApi.h"

namespace engine {
namespace {

Result<const SqliteApi*> Load() {
  static SqliteApi api{};
  auto loaded = SharedLibrary::LoadTable<SqliteApi>({"libsqlite3.so.0", "libsqlite3.so"}, "SQLite library");
  if (!loaded) return Fail("SQLite is not available: " + loaded.error());
  api = *loaded;
  return &api;
}

}  // namespace

const Result<const SqliteApi*>& SqliteApi::Get() {
  static const Result<const SqliteApi*> api = Load();
  return api;
}

}  // namespace engine
