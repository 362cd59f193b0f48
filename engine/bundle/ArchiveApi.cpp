#include "engine/bundle/ArchiveApi.h"

#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

std::optional<ArchiveApi> Load() {
  auto library = SharedLibrary::Open({"libarchive.so.13", "libarchive.so"});
  if (!library) {
    Log::Error("Bundles are not available: " + library.error());
    return std::nullopt;
  }
  ArchiveApi api{};
  std::string missing;
  const SharedLibrary& lib = *library;
  bool ok = lib.Bind(api.read_new, "archive_read_new", missing);
  ok = lib.Bind(api.read_support_format_zip_seekable, "archive_read_support_format_zip_seekable", missing) &&
       ok;
  ok = lib.Bind(api.read_free, "archive_read_free", missing) && ok;
  ok = lib.Bind(api.read_open_memory, "archive_read_open_memory", missing) && ok;
  ok = lib.Bind(api.read_next_header, "archive_read_next_header", missing) && ok;
  ok = lib.Bind(api.read_data, "archive_read_data", missing) && ok;
  ok = lib.Bind(api.error_string, "archive_error_string", missing) && ok;
  ok = lib.Bind(api.entry_pathname_utf8, "archive_entry_pathname_utf8", missing) && ok;
  ok = lib.Bind(api.entry_pathname, "archive_entry_pathname", missing) && ok;
  ok = lib.Bind(api.entry_filetype, "archive_entry_filetype", missing) && ok;
  ok = lib.Bind(api.entry_hardlink, "archive_entry_hardlink", missing) && ok;
  ok = lib.Bind(api.entry_symlink, "archive_entry_symlink", missing) && ok;
  ok = lib.Bind(api.entry_is_encrypted, "archive_entry_is_encrypted", missing) && ok;
  ok = lib.Bind(api.entry_size_is_set, "archive_entry_size_is_set", missing) && ok;
  ok = lib.Bind(api.entry_size, "archive_entry_size", missing) && ok;
  if (!ok) {
    Log::Error("Bundles are not available: the loaded libarchive has no " + missing);
    return std::nullopt;
  }
  return api;
}

}  // namespace

const ArchiveApi* ArchiveApi::Get() {
  static std::once_flag once;
  static std::optional<ArchiveApi> api;
  std::call_once(once, [] { api = Load(); });
  return api ? &*api : nullptr;
}

}  // namespace engine
