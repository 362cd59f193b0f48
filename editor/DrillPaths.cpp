/*
 * Builds the drill screen's node paths that depend on an action or a share step, and gathers them
 * with the header's fixed paths into one table. The names passed in go into the path unchecked, so
 * a misspelt action or step yields a path to no node. All() calls the same builders as other
 * callers, which keeps both spellings alike.
 */
#include "editor/DrillPaths.h"

#include "range/HandChart.h"

std::string DrillPaths::Answer(std::string_view action) { return NodePath::Join({"Drill", action}); }
std::string DrillPaths::AnswerTarget(std::string_view action) {
  return NodePath::Join({"Drill", action, "ClickTarget"});
}
std::string DrillPaths::AnswerText(std::string_view action) {
  return NodePath::Join({"Drill", action, "Text"});
}
// The step is the name paired with a value in HandChart::PercentageSteps(), not the value itself.
std::string DrillPaths::ShareTarget(std::string_view action, std::string_view step) {
  return NodePath::Join({kShares, action, step, "ClickTarget"});
}
std::string DrillPaths::ShareSelected(std::string_view action, std::string_view step) {
  return NodePath::Join({kShares, action, step, "Selected"});
}
// Raise has nodes in two places: its label here is Drill/Shares/Raise/Label, while AnswerText
// gives Drill/Raise/Text.
std::string DrillPaths::ShareLabel(std::string_view action) {
  return NodePath::Join({kShares, action, "Label"});
}
std::string DrillPaths::BandPart(std::string_view action) { return NodePath::Join({kBand, action}); }

// The fixed paths are listed by hand, so a constant added to the header is absent from the table
// until it is entered here too.
NodePathTable DrillPaths::All() {
  using Kind = NodePath::Kind;
  NodePathTable table = {{kBack},
                         {kBackTarget},
                         {kBackText, Kind::Text},
                         {kTitle, Kind::Text},
                         {kScore, Kind::Text},
                         {kFirstCard, Kind::Sprite},
                         {kSecondCard, Kind::Sprite},
                         {kHand, Kind::Text},
                         {kNumber},
                         {kNumberCaption, Kind::Text},
                         {kNumberText, Kind::Text},
                         {kPrompt, Kind::Text},
                         {kWaiting, Kind::Text},
                         {kShares},
                         {kShareFold, Kind::Text},
                         {kShareAnswerTarget},
                         {kShareAnswerText, Kind::Text},
                         {kFeedback},
                         {kVerdict, Kind::Text},
                         {kDetail, Kind::Text},
                         {kCell},
                         {kBand},
                         {kBandMarker},
                         {kBandText, Kind::Text},
                         {kNext},
                         {kNextTarget},
                         {kNextText, Kind::Text},
                         {kNextKey, Kind::Text},
                         {kModeTarget},
                         {kModeText, Kind::Text},
                         {kDelayTarget},
                         {kDelayText, Kind::Text},
                         {kNotice, Kind::Text},
                         {kKeys, Kind::Text}};
  // Raise, for example, adds Drill/Raise, its ClickTarget and Text, and Drill/Feedback/Band/Raise.
  for (std::string_view action : HandChart::kActionNames) {
    table.push_back({Answer(action)});
    table.push_back({AnswerTarget(action)});
    table.push_back({AnswerText(action), Kind::Text});
    table.push_back({BandPart(action)});
  }
  // Fold has no steps to choose, being what the other two leave; its one text is kShareFold above.
  for (std::string_view action : {HandChart::kRaise, HandChart::kCall}) {
    table.push_back({ShareLabel(action), Kind::Text});
    for (const auto& [step, value] : HandChart::PercentageSteps()) {
      table.push_back({ShareTarget(action, step)});
      table.push_back({ShareSelected(action, step)});
    }
  }
  return table;
}
