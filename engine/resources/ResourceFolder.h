#pragma once

#include <filesystem>

namespace engine {

// Where the program's resources are, worked out from the environment and the program's own
// location alone, so that a program without a running engine (the lean command line) finds them
// by the same rule as the app. Resources::Root() keeps the answer for the current engine.
class ResourceFolder {
 public:
  ResourceFolder() = delete;

  // $RB_RESOURCES when set; else <executable's folder>/resources; else
  // <executable's folder>/../share/rangebrush/resources (an installed tree: <prefix>/bin); else,
  // for the window program installed as <prefix>/libexec/rangebrush/rangebrush,
  // <prefix>/share/rangebrush/resources; else, for programs run from the build tree, the source
  // tree's resources folder. An empty path, after logging an error, when none exists.
  static std::filesystem::path Find();
};

}  // namespace engine
