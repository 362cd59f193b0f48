#pragma once

#include <memory>
#include <ostream>

#include "app/RangeCommand.h"

namespace engine {
class KeyValueStore;
}  // namespace engine

// `rangebrush range render`: the editor drawn headless, as the app draws it, on the slots given,
// with the slot's tab pressed, into a PNG file. It lives apart from RangeCommand because it needs
// the window, font and drawing stack, which the rest of the range commands never load.
class RangeRender {
 public:
  RangeRender() = delete;

  // RangeCommand's DrawFunction: the exit code (RangeCommand::kExitOk, or kExitFailed with a
  // sentence in `err`).
  static int Draw(std::unique_ptr<engine::KeyValueStore> slots, const RangeCommand::Drawing& drawing,
                  std::ostream& err);
};
