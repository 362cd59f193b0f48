#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/NodePath.h"

// The node paths of the editor screen, from the root of its template ("Layout_Title"). The
// screen finds its controls only through these; All() is the table that a test resolves
// against the packaged template. A path with a part in its arguments is built from the action
// name ("Raise", "Call", "Fold"), the text of a percentage step ("0" to "100"), a suit letter
// ("s", "h", "d", "c") or a slot tab's number (1 to 4).
class TitlePaths {
 public:
  TitlePaths() = delete;

  static constexpr const char* kTableBase = "Table/Base";
  static constexpr const char* kTableParent = "Table/Parent";

  static std::string PercentTarget(std::string_view action, std::string_view step);
  static std::string MixTarget(std::string_view action);
  static std::string MixText(std::string_view action);
  static std::string SuitTarget(std::string_view suit);
  static std::string SuitSelected(std::string_view suit);

  static constexpr const char* kOutOfRangeTarget = "UI/OutOfRange/Button/ClickTarget";
  static constexpr const char* kOutOfRangeSelected = "UI/OutOfRange/Button/Selected";
  static constexpr const char* kOutOfRangeText = "UI/OutOfRange/Button/Text";
  static constexpr const char* kUndoTarget = "UI/Undo/ClickTarget";
  static constexpr const char* kUndoText = "UI/Undo/Text";
  static constexpr const char* kUndoFace = "UI/Undo/Face";
  static constexpr const char* kRedoTarget = "UI/Redo/ClickTarget";
  static constexpr const char* kRedoText = "UI/Redo/Text";
  static constexpr const char* kRedoFace = "UI/Redo/Face";
  static constexpr const char* kResetTarget = "Reset/ClickTarget";
  static constexpr const char* kResetText = "Reset/Text";

  static std::string TabTarget(int32_t tab);
  static std::string TabButton(int32_t tab);
  static std::string TabSelected(int32_t tab);

  static constexpr const char* kSettingTarget = "Setting/ClickTarget";
  static constexpr const char* kLoadTarget = "Load/ClickTarget";
  static constexpr const char* kLoadText = "Load/Text";
  // The header's control that opens the drill screen for the slot on screen.
  static constexpr const char* kDrillTarget = "Drill/ClickTarget";
  static constexpr const char* kDrillText = "Drill/Text";

  // Captions that follow the language: the screen's title, each mix display's caption and the
  // colour key's name of each action.
  static constexpr const char* kTitle = "Title";
  static std::string MixCaption(std::string_view action);
  static std::string LegendText(std::string_view action);

  // The live numbers of the slot on screen, one line per action.
  static std::string StatsText(std::string_view action);

  // The hand readout (docked beside the chart) and its parts, from the readout.
  static constexpr const char* kReadout = "Readout";
  static constexpr const char* kReadoutBack = "Back";
  static constexpr const char* kReadoutHand = "Hand";
  static constexpr const char* kReadoutNote = "Note";
  static std::string ReadoutTotal(std::string_view action);
  static std::string ReadoutMix(int32_t line);  // line 0 to HandReadout::kMixLines - 1

  // The short message across the bottom of the chart, and its text, back and hit area from the
  // message's node (the hit area is on only while the message offers an action).
  static constexpr const char* kMessage = "Message";
  static constexpr const char* kMessageText = "Text";
  static constexpr const char* kMessageBack = "Back";
  static constexpr const char* kMessageTarget = "ClickTarget";

  // Every path above, with every argument the screen uses, and what each must carry.
  static NodePathTable All();
};
