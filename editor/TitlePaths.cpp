/*
 * Builds the editor screen's node paths by joining fixed parts with an action, step, suit or
 * number, and gathers them with the header's constants into one table. Callers such as
 * TitleControls look nodes up with the same builders that All() calls, so a change to a builder
 * reaches the screen and the table together. A newly added path does not: it has to be entered in
 * All() by hand. The functions keep no state and do not check their arguments.
 */
#include "editor/TitlePaths.h"

#include "editor/HandReadout.h"
#include "editor/MistakeMap.h"
#include "range/HandChart.h"

// The step is the text key of HandChart::PercentageSteps(), not its float value: "Raise" and "100"
// give "UI/Raise/100/ClickTarget".
std::string TitlePaths::PercentTarget(std::string_view action, std::string_view step) {
  return NodePath::Join({"UI", action, step, "ClickTarget"});
}
// "Param" stands where a percentage button has its step, so the mix control is a sibling of those
// buttons under the action's node.
std::string TitlePaths::MixTarget(std::string_view action) {
  return NodePath::Join({"UI", action, "Param/ClickTarget"});
}
std::string TitlePaths::MixText(std::string_view action) {
  return NodePath::Join({"UI", action, "Param/Text"});
}
std::string TitlePaths::SuitTarget(std::string_view suit) {
  return NodePath::Join({"UI/Suit", suit, "ClickTarget"});
}
std::string TitlePaths::SuitSelected(std::string_view suit) {
  return NodePath::Join({"UI/Suit", suit, "Selected"});
}
std::string TitlePaths::TabTarget(int32_t tab) {
  return NodePath::Join({"Tab", std::to_string(tab), "ClickTarget"});
}
// This and TabSelected name the two faces of one tab; TitleControls::ShowTool turns on exactly one
// of them for each tab.
std::string TitlePaths::TabButton(int32_t tab) {
  return NodePath::Join({"Tab", std::to_string(tab), "Button"});
}
std::string TitlePaths::TabSelected(int32_t tab) {
  return NodePath::Join({"Tab", std::to_string(tab), "ButtonMini_Blue"});
}

std::string TitlePaths::MixCaption(std::string_view action) {
  return NodePath::Join({"UI", action, "Param/Label"});
}
// The action's node carries the text itself here, whereas StatsText goes one level deeper to a
// "Text" child.
std::string TitlePaths::LegendText(std::string_view action) { return NodePath::Join({"UI/Legend", action}); }
std::string TitlePaths::StatsText(std::string_view action) {
  return NodePath::Join({"Stats", action, "Text"});
}
// Relative to the readout's node, as is ReadoutMix; from the screen's root they need kReadout in
// front.
std::string TitlePaths::ReadoutTotal(std::string_view action) { return NodePath::Join({"Totals", action}); }
std::string TitlePaths::ReadoutMix(int32_t line) { return NodePath::Join({"Mixes", std::to_string(line)}); }

// Builds a new table on each call. An entry with a Kind names a node whose text or sprite is
// needed; the others give only a path.
NodePathTable TitlePaths::All() {
  using Kind = NodePath::Kind;
  NodePathTable table = {{kTableBase}, {kTableParent}};
  for (std::string_view action : HandChart::kActionNames) {
    for (const auto& [step, value] : HandChart::PercentageSteps())
      table.push_back({PercentTarget(action, step)});
    table.push_back({MixTarget(action)});
    table.push_back({MixText(action), Kind::Text});
  }
  for (std::string_view suit : HandChart::kSuitLetters) {
    table.push_back({SuitTarget(suit)});
    table.push_back({SuitSelected(suit)});
  }
  table.push_back({kOutOfRangeTarget});
  table.push_back({kOutOfRangeSelected});
  table.push_back({kOutOfRangeText, Kind::Text});
  table.push_back({kUndoTarget});
  table.push_back({kUndoText, Kind::Text});
  table.push_back({kUndoFace, Kind::Sprite});
  table.push_back({kRedoTarget});
  table.push_back({kRedoText, Kind::Text});
  table.push_back({kRedoFace, Kind::Sprite});
  table.push_back({kResetTarget});
  table.push_back({kResetText, Kind::Text});
  // The same 1 to 4 is written out in TitleControls::Wire and ShowTool, so a change in the number
  // of tabs has to be made in all three.
  for (int32_t tab = 1; tab <= 4; ++tab) {
    table.push_back({TabTarget(tab)});
    table.push_back({TabButton(tab)});
    table.push_back({TabSelected(tab)});
  }
  table.push_back({kSettingTarget});
  table.push_back({kLoadTarget});
  table.push_back({kLoadText, Kind::Text});
  table.push_back({kDrillTarget});
  table.push_back({kDrillText, Kind::Text});
  table.push_back({MistakeMap::kToggleTarget});
  table.push_back({MistakeMap::kToggleSelected});
  table.push_back({MistakeMap::kToggleText, Kind::Text});
  table.push_back({MistakeMap::kLegend});
  table.push_back({MistakeMap::kLegendTitle, Kind::Text});
  table.push_back({MistakeMap::kLegendNone, Kind::Text});
  table.push_back({kTitle, Kind::Text});
  // TitleControls::Word passes over a missing caption without logging it, so these entries are
  // what makes its absence noticeable.
  for (std::string_view action : HandChart::kActionNames) {
    table.push_back({MixCaption(action), Kind::Text});
    table.push_back({LegendText(action), Kind::Text});
    table.push_back({StatsText(action), Kind::Text});
  }
  // The parts are joined to their parent because the table's paths start at the root: "Raise"
  // becomes "Readout/Totals/Raise".
  table.push_back({kReadout});
  table.push_back({NodePath::Join({kReadout, kReadoutBack}), Kind::Sprite});
  table.push_back({NodePath::Join({kReadout, kReadoutHand}), Kind::Text});
  table.push_back({NodePath::Join({kReadout, kReadoutNote}), Kind::Text});
  for (std::string_view action : HandChart::kActionNames)
    table.push_back({NodePath::Join({kReadout, ReadoutTotal(action)}), Kind::Text});
  // Lines count from 0, unlike the tabs, so kMixLines itself is not a line.
  for (int32_t line = 0; line < HandReadout::kMixLines; ++line)
    table.push_back({NodePath::Join({kReadout, ReadoutMix(line)}), Kind::Text});
  // The readout and the message both call a part "Back"; only the parent's prefix keeps the two
  // entries apart.
  table.push_back({kMessage});
  table.push_back({NodePath::Join({kMessage, kMessageText}), Kind::Text});
  table.push_back({NodePath::Join({kMessage, kMessageBack}), Kind::Sprite});
  table.push_back({NodePath::Join({kMessage, kMessageTarget})});
  return table;
}
