#pragma once

#include <string>
#include <string_view>

#include "frame/NodePath.h"

// The node paths a hand cell uses, from the cell's root (the template "Table/Base" of the
// editor screen and every copy of it), and those of one combo strip from the strip's root
// ("Combo/Base" and its copies). All() is the table a test resolves against the packaged
// template; every lookup in CellController is built from these.
class CellPaths {
 public:
  CellPaths() = delete;

  static constexpr const char* kHandName = "HandName";
  static constexpr const char* kCombo = "Combo";
  static constexpr const char* kComboBase = "Combo/Base";
  static constexpr const char* kComboParent = "Combo/Parent";
  static constexpr const char* kClickTarget = "ClickTarget";

  // In a strip: the bar of an action ("Raise", "Call", "Fold") and its image.
  static std::string Bar(std::string_view action) { return std::string(action); }
  static std::string BarImage(std::string_view action) { return NodePath::Join({action, "Image"}); }

  // The cell's paths, the strip template's included (under kComboBase).
  static NodePathTable All();
};
