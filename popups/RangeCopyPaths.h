#pragma once

#include <cstdint>
#include <string>

#include "frame/NodePath.h"

// The node paths of the range copy popup, from the root of its template ("Popup_RangeCopy").
// Each slot n (1 to 4) has a node named by its digit. All() is the table a test resolves
// against the packaged template.
class RangeCopyPaths {
 public:
  RangeCopyPaths() = delete;

  static constexpr const char* kTitle = "Title";
  static std::string SlotFace(int32_t slot) {
    return NodePath::Join({std::to_string(slot), "ButtonLong_Gray"});
  }
  static std::string SlotTarget(int32_t slot) {
    return NodePath::Join({std::to_string(slot), "ClickTarget"});
  }
  static std::string SlotText(int32_t slot) { return NodePath::Join({std::to_string(slot), "Text"}); }
  static constexpr const char* kCloseTarget = "Close/ClickTarget";
  static constexpr const char* kCloseText = "Close/Text";

  static NodePathTable All();
};
