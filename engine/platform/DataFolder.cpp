/*
 * Builds each path from the first environment variable that is set and non-empty, without creating
 * or checking the folder.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DataFolder::Default() {
  // Without the *xdg test, an empty variable would give the relative path "rangebrush".
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "rangebrush";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "rangebrush";
  return std::filesystem::current_path() / "rangebrush-data";
}

std::filesystem::path DataFolder::Cache() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "rangebrush";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".cache" / "rangebrush";
  // SdlBackend::Open skips the compose cache on this empty path.
  return {};
}

}  // namespace engine
