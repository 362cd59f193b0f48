#pragma once

#include <string>
#include <string_view>

#include "frame/NodePath.h"

// The node paths of the drill screen, from the root of its template ("Layout_Drill"). Every
// control stands under "Drill", so scripts name them "Drill/Raise", "Drill/Next" and so on.
class DrillPaths {
 public:
  DrillPaths() = delete;

  static constexpr const char* kBack = "Drill/Back";
  static constexpr const char* kBackTarget = "Drill/Back/ClickTarget";
  static constexpr const char* kBackText = "Drill/Back/Text";
  static constexpr const char* kTitle = "Drill/Title";
  static constexpr const char* kScore = "Drill/Score";
  static constexpr const char* kFirstCard = "Drill/Cards/First";
  static constexpr const char* kSecondCard = "Drill/Cards/Second";
  static constexpr const char* kHand = "Drill/Hand";
  static constexpr const char* kNumber = "Drill/Number";
  static constexpr const char* kNumberCaption = "Drill/Number/Caption";
  static constexpr const char* kNumberText = "Drill/Number/Text";
  static constexpr const char* kPrompt = "Drill/Prompt";
  static constexpr const char* kWaiting = "Drill/Waiting";
  // The answer buttons, by action name ("Raise", "Call", "Fold").
  static std::string Answer(std::string_view action);
  static std::string AnswerTarget(std::string_view action);
  static std::string AnswerText(std::string_view action);

  // Frequency answers: a row of share steps for Raise and for Call, what Fold is left, Answer.
  static constexpr const char* kShares = "Drill/Shares";
  static std::string ShareTarget(std::string_view action, std::string_view step);
  static std::string ShareSelected(std::string_view action, std::string_view step);
  static std::string ShareLabel(std::string_view action);
  static constexpr const char* kShareFold = "Drill/Shares/Fold";
  static constexpr const char* kShareAnswerTarget = "Drill/Shares/Answer/ClickTarget";
  static constexpr const char* kShareAnswerText = "Drill/Shares/Answer/Text";

  static constexpr const char* kFeedback = "Drill/Feedback";
  static constexpr const char* kVerdict = "Drill/Feedback/Verdict";
  static constexpr const char* kDetail = "Drill/Feedback/Detail";
  static constexpr const char* kCell = "Drill/Feedback/Cell";
  static constexpr const char* kBand = "Drill/Feedback/Band";
  static std::string BandPart(std::string_view action);
  static constexpr const char* kBandMarker = "Drill/Feedback/Band/Marker";
  static constexpr const char* kBandText = "Drill/Feedback/BandText";
  // Shown with the feedback: dismisses it and deals the next hand.
  static constexpr const char* kNext = "Drill/Next";
  static constexpr const char* kNextTarget = "Drill/Next/ClickTarget";
  static constexpr const char* kNextText = "Drill/Next/Text";
  static constexpr const char* kNextKey = "Drill/Next/Key";

  static constexpr const char* kModeTarget = "Drill/Mode/ClickTarget";
  static constexpr const char* kModeText = "Drill/Mode/Text";
  static constexpr const char* kDelayTarget = "Drill/Delay/ClickTarget";
  static constexpr const char* kDelayText = "Drill/Delay/Text";
  static constexpr const char* kNotice = "Drill/Notice";
  static constexpr const char* kKeys = "Drill/Keys";

  static NodePathTable All();
};
