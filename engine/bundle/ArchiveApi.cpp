/*
 * Looks up the libarchive functions at run time and gathers them in one table shared by the
 * process. The first Get runs Load; whatever comes out, a full table or nothing, is kept for the
 * rest of the run, so installing the library later has no effect until a restart.
 */
#include "engine/bundle/ArchiveApi.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

std::optional<ArchiveApi> Load() {
  // Two names are offered: the one carrying the ABI version, and the bare one, which systems often
  // install only with the development package.
  auto library = SharedLibrary::Open({"libarchive.so.13", "libarchive.so"});
  if (!library) {
    Log::Error("Bundles are not available: " + library.error());
    return std::nullopt;
  }
  ArchiveApi api{};
  std::string missing;
  const SharedLibrary& lib = *library;
  lib.Bind(api.read_new, "archive_read_new", missing);
  lib.Bind(api.read_support_format_zip_seekable, "archive_read_support_format_zip_seekable", missing);
  lib.Bind(api.read_free, "archive_read_free", missing);
  lib.Bind(api.read_open_memory, "archive_read_open_memory", missing);
  lib.Bind(api.read_next_header, "archive_read_next_header", missing);
  lib.Bind(api.read_data, "archive_read_data", missing);
  lib.Bind(api.error_string, "archive_error_string", missing);
  lib.Bind(api.entry_pathname_utf8, "archive_entry_pathname_utf8", missing);
  lib.Bind(api.entry_pathname, "archive_entry_pathname", missing);
  lib.Bind(api.entry_filetype, "archive_entry_filetype", missing);
  lib.Bind(api.entry_hardlink, "archive_entry_hardlink", missing);
  lib.Bind(api.entry_symlink, "archive_entry_symlink", missing);
  lib.Bind(api.entry_is_encrypted, "archive_entry_is_encrypted", missing);
  lib.Bind(api.entry_size_is_set, "archive_entry_size_is_set", missing);
  lib.Bind(api.entry_size, "archive_entry_size", missing);
  // A single name noted as missing discards the whole table, so nobody holding one meets an
  // unbound pointer.
  if (!missing.empty()) {
    Log::Error("Bundles are not available: the loaded libarchive has no " + missing);
    return std::nullopt;
  }
  return api;
}

}  // namespace

const ArchiveApi* ArchiveApi::Get() {
  // A function-local static is initialised once, and other threads wait for it.
  static const std::optional<ArchiveApi> api = Load();
  return api ? &*api : nullptr;
}

}  // namespace engine
