#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drill/DrillDeck.h"
#include "drill/DrillRecord.h"
#include "drill/DrillRules.h"
#include "drill/DrillStore.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Key.h"
#include "frame/L4_LayoutBase.h"

class CellController;

// The drill screen: deals hands of the editor's slot in use and asks for the action, with the
// answer's feedback at once, the Leitner boxes of DrillDeck and the slot's record saved after
// every answer. Opened from the editor (its "Drill" control or the key D) behind the usual
// black-out; Back or Escape returns to the editor on the same slot.
class Layout_Drill : public engine::ComponentT<Layout_Drill, L4_LayoutBase> {
 public:
  Layout_Drill() = default;
  Layout_Drill(const Layout_Drill& other) : engine::ComponentT<Layout_Drill, L4_LayoutBase>(other) {}

  const char* TypeName() const override { return "Layout_Drill"; }

  // Goes to the drill screen or back to the editor. A change already under way (the screen is
  // fading) is not started a second time.
  static void Open();
  static void Close();
  // A screen is now on: the next Open or Close may start.
  static void LayoutShown();

  // The open drill screen, or null.
  static Layout_Drill* Current();

  void OnActiveLayout() override;

  // Answers the deal on screen: by action (in frequency answers, all of that action), or by the
  // Raise and Call shares. Nothing while the feedback shows or nothing is dealt.
  void Answer(DrillAction action);
  void AnswerShares(float raise, float call);
  // The share steps of frequency answers: the other share gives way so the two add up to 100 %
  // at most.
  void SetShare(DrillAction action, float share);
  // Dismisses the feedback and deals the next hand; nothing while no feedback shows.
  void Next();
  void ToggleAnswerMode();
  void CycleNextDelay();

  bool showingFeedback() const { return feedback_; }
  const std::optional<DrillDeck::Deal>& deal() const { return deal_; }
  const DrillRecord& record() const { return record_; }
  const DrillDeck& deck() const { return deck_; }
  int32_t slot() const { return slot_; }
  int32_t runRight() const { return runRight_; }
  int32_t runTotal() const { return runTotal_; }
  int32_t streak() const { return streak_; }
  const std::string& notice() const { return notice_; }

 protected:
  void OnDestroy() override;

 private:
  bool HandleKey(const engine::KeyEvent& event);
  void Deal();
  void Judged(bool right, const std::string& answerText);
  void Save();
  void Wire();
  void Localize();
  void ShowDeal();
  void ShowFeedback(bool right, float raise, float call);
  void ShowScore();
  void ShowSettings();
  void ShowShares();
  void SetNotice(std::string text);
  engine::Routine NextAfter(double seconds);

  int32_t slot_ = 1;
  bool japanese_ = false;
  DrillDeck deck_;
  DrillRecord record_;
  std::optional<DrillDeck::Deal> deal_;
  std::optional<int32_t> last_;
  bool feedback_ = false;
  int32_t runRight_ = 0;
  int32_t runTotal_ = 0;
  int32_t streak_ = 0;
  float shareRaise_ = 0.0f;
  float shareCall_ = 0.0f;
  DrillStore::AnswerMode mode_ = DrillStore::AnswerMode::Number;
  int32_t delay_ = 0;
  std::string notice_;
  int keyListener_ = 0;
  engine::RoutineHandle autoNext_;
  // One feedback cell per hand type (pair, suited, offsuit), made once from the template's.
  engine::Ref<CellController> cells_[3];
};
