#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/core/Node.h"

namespace engine {

// Reads a scene file (see SCENE_FORMAT.md) into a detached node tree.
class SceneFileReader {
 public:
  struct Result {
    std::unique_ptr<Node> root;  // null on failure
    std::string error;           // "<fileName>: <node path>: <what is wrong>" on failure
  };

  // The root is named rootName whatever the file says. Sprite properties are loaded through
  // Resources, so a call needs a running engine when the file names sprites. All or nothing:
  // on any error the partial tree is dropped.
  static Result Read(std::span<const uint8_t> bytes, const std::string& rootName,
                     const std::string& fileName);

  static constexpr int kFormatVersion = 1;
};

}  // namespace engine
