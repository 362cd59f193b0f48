#pragma once

#include <filesystem>

namespace engine {

// The per-user folder a desktop program keeps its store in when it is not given one, from the
// environment alone, so that the window program and the command line agree on it without either
// starting a backend.
class DataFolder {
 public:
  DataFolder() = delete;

  // $XDG_DATA_HOME/rangebrush, or ~/.local/share/rangebrush as the XDG rules say when it is
  // unset (and a folder in the working directory when there is no home either).
  static std::filesystem::path Default();
  // Where the program keeps what it can make again: $XDG_CACHE_HOME/rangebrush, or
  // ~/.cache/rangebrush; empty when there is neither (nothing is cached then).
  static std::filesystem::path Cache();
};

}  // namespace engine
