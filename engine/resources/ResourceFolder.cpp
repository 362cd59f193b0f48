#include "engine/resources/ResourceFolder.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

fs::path ResourceFolder::Find() {
  if (const char* env = std::getenv("RB_RESOURCES"); env && *env) return env;
  std::error_code ec;
  // The running program's own folder; where there is no such file (a browser), nothing.
  const fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  std::vector<fs::path> candidates;
  if (!exeDir.empty()) {
    candidates.push_back(exeDir / "resources");
    candidates.push_back(exeDir / ".." / "share" / "rangebrush" / "resources");
    // The window program lives in <prefix>/libexec/rangebrush, two levels below the prefix.
    if (exeDir.parent_path().filename() == "libexec")
      candidates.push_back(exeDir / ".." / ".." / "share" / "rangebrush" / "resources");
  }
#ifdef RB_BUILD_TREE_RESOURCES
  candidates.emplace_back(RB_BUILD_TREE_RESOURCES);
#endif
  for (const fs::path& candidate : candidates) {
    if (fs::is_directory(candidate, ec)) {
      fs::path root = fs::weakly_canonical(candidate, ec);
      return ec ? candidate : root;
    }
  }
  Log::Error("Resources: no resource folder found (set RB_RESOURCES)");
  return {};
}

}  // namespace engine
