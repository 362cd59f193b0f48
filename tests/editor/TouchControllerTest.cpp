#include <gtest/gtest.h>

#include <string>

#include "editor/TouchController.h"
#include "engine/core/Engine.h"
#include "range/HandChart.h"

namespace {

struct Mix {
  float raise, call, fold;
};

void SetTool(Mix m) {
  TouchController::param().Set("Raise", m.raise);
  TouchController::param().Set("Call", m.call);
  TouchController::param().Set("Fold", m.fold);
}

void ExpectTool(Mix m) {
  const ActionMix& p = TouchController::param();
  EXPECT_EQ(*p.Find("Raise"), m.raise);
  EXPECT_EQ(*p.Find("Call"), m.call);
  EXPECT_EQ(*p.Find("Fold"), m.fold);
}

TEST(TouchControllerTest, InitializeGivesTheStartMixAndAllSuitsButKeepsTheModes) {
  engine::Engine engine;
  EXPECT_TRUE(TouchController::param().empty());
  TouchController::isSelectedOutOfRange() = true;
  TouchController::isSwiping() = true;
  TouchController::Initialize();
  EXPECT_EQ(TouchController::param(), HandChart::ToolStartMix());
  EXPECT_EQ(TouchController::targetSuit(), HandChart::AllSuitsOn());
  EXPECT_TRUE(TouchController::isSelectedOutOfRange());
  EXPECT_TRUE(TouchController::isSwiping());
}

// The worked sequence from the start mix, one button after the other.
TEST(TouchControllerTest, SetParameterWorkedSequence) {
  engine::Engine engine;
  TouchController::Initialize();
  struct Step {
    const char* target;
    float value;
    Mix result;
  };
  const Step steps[] = {
      {"Call", 0.5f, {0.5f, 0.5f, 0}},     {"Fold", 0.75f, {0.25f, 0, 0.75f}},
      {"Fold", 0.25f, {0.25f, 0, 0.75f}},  {"Raise", 0, {0, 0, 1}},
      {"Raise", 0.75f, {0.75f, 0, 0.25f}}, {"Call", 0.5f, {0.5f, 0.5f, 0}},
  };
  int n = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(n++);
    TouchController::SetParameter(step.target, step.value);
    ExpectTool(step.result);
  }
  // The keys keep their first order whatever was written.
  std::string order;
  for (const auto& [action, value] : TouchController::param()) order += action + " ";
  EXPECT_EQ(order, "Raise Call Fold ");
}

// Single steps from a given mix: the give-way order Fold, Call, Raise and Fold taking up any
// shortfall.
TEST(TouchControllerTest, SetParameterGivesWayInFixedOrder) {
  engine::Engine engine;
  TouchController::Initialize();
  struct Case {
    Mix from;
    const char* target;
    float value;
    Mix to;
  };
  const Case cases[] = {
      // The value it already has, with the sum at 1: nothing changes.
      {{0.25f, 0.25f, 0.5f}, "Call", 0.25f, {0.25f, 0.25f, 0.5f}},
      // Fold set below what Raise and Call leave gets the shortfall back.
      {{0.25f, 0.25f, 0.5f}, "Fold", 0, {0.25f, 0.25f, 0.5f}},
      // Fold is visited first and is already 0; Call gives up the rest.
      {{0.5f, 0.5f, 0}, "Raise", 1, {1, 0, 0}},
      // Fold gives up part of itself and the later visits change nothing.
      {{0.25f, 0, 0.75f}, "Call", 0.5f, {0.25f, 0.5f, 0.25f}},
      // Fold set high takes from Call first, then Raise.
      {{0.5f, 0.25f, 0.25f}, "Fold", 1, {0, 0, 1}},
      {{0.5f, 0.5f, 0}, "Fold", 0.75f, {0.25f, 0, 0.75f}},
      // Lowering a value hands the difference to Fold.
      {{1, 0, 0}, "Raise", 0.25f, {0.25f, 0, 0.75f}},
      {{0, 1, 0}, "Call", 0, {0, 0, 1}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    SetTool(c.from);
    TouchController::SetParameter(c.target, c.value);
    ExpectTool(c.to);
  }
}

}  // namespace
