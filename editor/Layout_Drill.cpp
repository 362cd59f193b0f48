/*
 * Runs the drill screen for one slot: it deals a hand, takes an answer, judges and saves it, shows
 * the hand's mix and deals again. OnActiveLayout builds the deck and the record before it wires
 * input and makes the first deal. From then on control goes round from Deal to Answer or
 * AnswerShares, to Judged, to Next and back to Deal. The flag feedback_ splits that round in two:
 * answers count while it is false, and Next works while it is true. Buttons, keys and the timer
 * all enter through these same methods, so the guards there cover every kind of input.
 */
#include "editor/Layout_Drill.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "drill/DrillRandom.h"
#include "editor/CellController.h"
#include "editor/DrillPaths.h"
#include "editor/L4_CloneMaker.h"
#include "editor/Layout_Title.h"
#include "editor/PendingSaves.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/KeyInput.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "frame/L4_LayoutController.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "range/HandChart.h"
#include "range/UserData.h"

namespace {

// Kept with the engine's statics and not in the screen, because Open runs before a screen exists
// and lastHand has to outlive each one.
struct DrillScreens {
  engine::Ref<Layout_Drill> current;
  // A screen change asked for and not shown yet.
  bool changing = false;
  // The hand each slot dealt last, so that leaving the drill and coming back does not deal it
  // again at once either.
  std::map<int32_t, int32_t> lastHand;
};

DrillScreens& Screens() { return engine::Engine::Current().Statics<DrillScreens>(); }

engine::KeyValueStore& Store() { return engine::Engine::Current().store(); }

// The width of the band bar in units, and where its left end is from the bar's centre.
constexpr float kBandWidth = 500.0f;

// Rounds to the nearest whole percent, so 0.333 gives 33. Each share is rounded by itself, so
// three equal thirds read 33, 33 and 33. A remainder that float arithmetic leaves a hair below
// zero becomes a plain 0.
int Percent(float share) { return static_cast<int>(std::lround(share * 100.0f)); }

// Words for display. The English ones are the DrillRules names, which also build node paths, so a
// path must be made from DrillRules::Name and not from this function, whose result changes with
// the language.
std::string ActionWord(DrillAction action, bool japanese) {
  if (!japanese) return std::string(DrillRules::Name(action));
  switch (action) {
    case DrillAction::Raise: return "レイズ";
    case DrillAction::Call: return "コール";
    case DrillAction::Fold: return "フォールド";
  }
  return "";
}

// Writes all three shares, zeros included: a mix of 0.5, 0.25 and 0.25 gives "レイズ 50 % · コール 25 %
// · フォールド 25 %" in Japanese.
std::string MixLine(const DrillMix& mix, bool japanese) {
  return ActionWord(DrillAction::Raise, japanese) + " " + std::to_string(Percent(mix.raise)) + " % · " +
         ActionWord(DrillAction::Call, japanese) + " " + std::to_string(Percent(mix.call)) + " % · " +
         ActionWord(DrillAction::Fold, japanese) + " " + std::to_string(Percent(mix.fold)) + " %";
}

// Returns null after logging when the path is missing. The helpers below skip their work in that
// case, so a gap in the template costs one element and not the screen.
engine::Node* Find(engine::Node& root, const std::string& path) {
  engine::Node* node = root.Find(path);
  // The template is the app's own; a missing node is a fault in it.
  if (!node) engine::Log::Error("Layout_Drill:「" + path + "」が見つかりません");
  return node;
}

// A missing node is logged by Find, but a node that has no TextMesh is passed over without a
// message.
void SetText(engine::Node& root, const std::string& path, const std::string& value) {
  if (engine::Node* node = Find(root, path))
    if (auto* text = node->GetComponent<engine::TextMesh>()) text->SetText(value);
}

void SetTextColour(engine::Node& root, const std::string& path, engine::Color colour) {
  if (engine::Node* node = Find(root, path))
    if (auto* text = node->GetComponent<engine::TextMesh>()) text->SetColor(colour);
}

void SetActive(engine::Node& root, const std::string& path, bool active) {
  if (engine::Node* node = Find(root, path)) node->SetActive(active);
}

void OnPress(engine::Node& root, const std::string& path, std::function<void()> action) {
  if (engine::Node* node = Find(root, path)) L4_ClickEvent::SetOnPressEvent(node, std::move(action), true, 0);
}

// The open screen's handler: a press that lands after the screen went does nothing.
std::function<void()> OnScreen(void (*action)(Layout_Drill&)) {
  return [action] {
    if (Layout_Drill* screen = Layout_Drill::Current()) action(*screen);
  };
}

// The index into cells_. The order has to match the sample hands in OnActiveLayout (AA, AKs, AKo);
// whatever is neither a pair nor suited falls into slot 2.
int TypeSlot(std::string_view handType) {
  if (handType == HandChart::kPoket) return 0;
  if (handType == HandChart::kSuited) return 1;
  return 2;
}

}  // namespace

// Shares the changing flag with Close, so a double press, or a press on back while the drill is
// still opening, starts no second change. The flag is set before the change is asked for, so it
// already holds if the request leads back here.
void Layout_Drill::Open() {
  DrillScreens& screens = Screens();
  if (screens.changing) return;
  screens.changing = true;
  L4_LayoutController::ChangeLayout("Layout_Drill");
}

void Layout_Drill::Close() {
  DrillScreens& screens = Screens();
  if (screens.changing) return;
  screens.changing = true;
  L4_LayoutController::ChangeLayout("Layout_Title");
}

// Releases the lock that Open and Close take. The screen that appears after either of them has to
// get this called, or later calls to both return at once.
void Layout_Drill::LayoutShown() { Screens().changing = false; }

Layout_Drill* Layout_Drill::Current() { return Screens().current.get(); }

void Layout_Drill::OnActiveLayout() {
  LayoutShown();
  // Set before input is wired, since the key listener and the press handlers reach the screen
  // through Current. SetNotice also draws nothing until this is set.
  Screens().current = this;
  slot_ = Layout_Title::selectedRangeNumber();
  // Hands the previous visit's last hand to the first DealNext. Without an entry for this slot,
  // last_ keeps its initial value.
  if (auto last = Screens().lastHand.find(slot_); last != Screens().lastHand.end()) last_ = last->second;
  japanese_ = UserData::GetLocalizeSetting(Store()) == "Japanese";
  mode_ = DrillStore::GetAnswerMode(Store());
  delay_ = DrillStore::GetNextDelay(Store());

  // What the editor painted last and the store did not take yet is the slot as the player sees it.
  if (const PendingSaves::Entry* pending = PendingSaves::Find(slot_)) {
    deck_.Build(pending->range, &pending->flags);
  } else {
    const std::optional<RangeParams> range = UserData::LoadRangeData(Store(), slot_);
    const std::optional<OutOfRangeMap> flags = UserData::LoadOutOfRangeData(Store(), slot_);
    // A slot with no stored range drills the fresh range, and missing flags are passed as null.
    deck_.Build(range ? *range : HandChart::FreshRange(), flags ? &*flags : nullptr);
  }
  DrillStore::Loaded loaded = DrillStore::Load(Store(), slot_);
  record_ = loaded.record;
  // Answers the store refused when the drill was last left are the record as the player left it.
  if (const DrillRecord* pending = PendingSaves::FindDrillRecord(slot_)) {
    record_ = *pending;
    // The record in use no longer comes from the unreadable data, so the notice about starting
    // afresh would be untrue.
    loaded.damaged = false;
  }
  // Fits the record to the deck just built, so it has to come after both are in place and before
  // the save and the first deal. A damaged record's notice takes precedence over the count of
  // changed hands.
  const int32_t changed = deck_.Reconcile(record_);
  if (loaded.damaged) {
    SetNotice(japanese_ ? "スロット" + std::to_string(slot_) +
                              "のドリル記録が読めないため新しく始めます（元の記録は保管しました）"
                        : "Slot " + std::to_string(slot_) +
                              "'s drill record could not be read and starts afresh; the old one was kept.");
  } else if (changed > 0) {
    SetNotice(japanese_ ? "エディタで変わった" + std::to_string(changed) + "ハンドは最初の箱から"
                        : std::to_string(changed) + (changed == 1 ? " hand" : " hands") +
                              " changed in the editor start again in box 1.");
  }
  // Comes after the notices on purpose: a failed save replaces the notice with its own, while a
  // successful one leaves it, because Save clears nothing but its own message.
  Save();

  // Three feedback cells, one per hand type, so showing a hand never rebuilds strips.
  engine::Node& root = node();
  if (engine::Node* base = Find(root, DrillPaths::kCell)) {
    // One sample of each type is enough, because hands of one type have equally many combos: 6 for
    // a pair, 4 for a suited hand, 12 for an offsuit one. ShowFeedback later puts the dealt hand's
    // mixes and name on the matching cell.
    const char* hands[3] = {"AA", "AKs", "AKo"};
    for (int k = 0; k < 3; ++k) {
      engine::Node* copy = L4_CloneMaker::Make(*base, *base->parent());
      // The copy takes over the template's active state, so it is hidden here until ShowFeedback
      // picks it.
      copy->SetActive(false);
      if (auto* cell = copy->GetComponent<CellController>()) {
        cell->Initialize(hands[k]);
        cells_[k] = cell;
      }
    }
    base->SetActive(false);
  }

  // The listener captures no screen pointer and looks up the current one at each event. Its id is
  // kept so that OnDestroy can remove it.
  keyListener_ = engine::KeyInput::AddKeyListener([](const engine::KeyEvent& event) {
    Layout_Drill* screen = Current();
    return screen && screen->HandleKey(event);
  });
  Wire();
  Localize();
  Deal();
}

void Layout_Drill::OnDestroy() {
  if (keyListener_) engine::KeyInput::RemoveListener(keyListener_);
  keyListener_ = 0;
  // Leaving with answers the store refused: one more try, so they are not lost with the screen.
  if (PendingSaves::FindDrillRecord(slot_)) Save();
}

// Handlers look the screen up when they run and do not hold it. Back reacts to a click, while the
// drill's own buttons react to the press itself.
void Layout_Drill::Wire() {
  engine::Node& root = node();
  if (engine::Node* back = Find(root, DrillPaths::kBackTarget))
    L4_ClickEvent::SetOnClickEvent(
        back, [] { Close(); }, false, 0);
  OnPress(root, DrillPaths::AnswerTarget(HandChart::kRaise),
          OnScreen([](Layout_Drill& s) { s.Answer(DrillAction::Raise); }));
  OnPress(root, DrillPaths::AnswerTarget(HandChart::kCall),
          OnScreen([](Layout_Drill& s) { s.Answer(DrillAction::Call); }));
  OnPress(root, DrillPaths::AnswerTarget(HandChart::kFold),
          OnScreen([](Layout_Drill& s) { s.Answer(DrillAction::Fold); }));
  OnPress(root, DrillPaths::kNextTarget, OnScreen([](Layout_Drill& s) { s.Next(); }));
  OnPress(root, DrillPaths::kModeTarget, OnScreen([](Layout_Drill& s) { s.ToggleAnswerMode(); }));
  OnPress(root, DrillPaths::kDelayTarget, OnScreen([](Layout_Drill& s) { s.CycleNextDelay(); }));
  OnPress(root, DrillPaths::kShareAnswerTarget,
          OnScreen([](Layout_Drill& s) { s.AnswerShares(s.shareRaise_, s.shareCall_); }));
  // Fold has no step buttons because it is whatever raise and call leave over.
  for (DrillAction action : {DrillAction::Raise, DrillAction::Call}) {
    for (const auto& [step, value] : HandChart::PercentageSteps()) {
      // The action and the share are copied into the handler, which runs long after the loop's
      // variables are gone.
      OnPress(root, DrillPaths::ShareTarget(DrillRules::Name(action), step), [action, share = value] {
        if (Layout_Drill* screen = Current()) screen->SetShare(action, share);
      });
    }
  }
}

// Returns true for keys the drill claims, even when the present state gives them nothing to do,
// such as R while feedback is showing.
bool Layout_Drill::HandleKey(const engine::KeyEvent& event) {
  using engine::Key;
  // Auto-repeat must not act: holding Enter would otherwise submit an answer and then run past its
  // feedback. Repeats of any key return true, and events other than Down return false.
  if (event.kind != engine::KeyEvent::Down || event.repeat) return event.kind == engine::KeyEvent::Down;
  if (event.Is(Key::Escape) || event.Is(Key::Backspace)) {
    Close();
    return true;
  }
  const std::pair<Key, DrillAction> answers[] = {
      {Key::R, DrillAction::Raise}, {Key::C, DrillAction::Call}, {Key::F, DrillAction::Fold}};
  for (const auto& [key, action] : answers) {
    if (!event.Is(key)) continue;
    Answer(action);
    return true;
  }
  // Enter has two jobs: it submits the chosen shares before an answer in frequency mode, and moves
  // on after one. Space and N just move on, so before an answer they have no effect.
  if (event.Is(Key::Enter) || event.Is(Key::Space) || event.Is(Key::N)) {
    if (feedback_) {
      Next();
    } else if (mode_ == DrillStore::AnswerMode::Frequency && event.Is(Key::Enter)) {
      AnswerShares(shareRaise_, shareCall_);
    }
    return true;
  }
  return false;
}

// Clears the previous answer before dealing, so the share buttons start at zero raise and zero
// call, which is all fold. When the deck has nothing to deal, deal_ is empty, last_ stays as it
// was and ShowDeal explains the empty screen.
void Layout_Drill::Deal() {
  feedback_ = false;
  shareRaise_ = 0.0f;
  shareCall_ = 0.0f;
  deal_ = deck_.DealNext(record_, last_, DrillRandom::ForRun());
  if (deal_) {
    last_ = deal_->hand;
    Screens().lastHand[slot_] = deal_->hand;
    // A hand's index counts row by row through the chart: 2 * kRows + 4 is row 2, column 4, both
    // counted from zero.
    const std::string& hand = HandChart::handList()[static_cast<size_t>(deal_->hand / HandChart::kRows)]
                                                   [static_cast<size_t>(deal_->hand % HandChart::kRows)];
    engine::Log::Info("drill: dealt " + DrillDeck::ComboName(hand, deal_->combo) + " number " +
                      std::to_string(deal_->number) + " expects " +
                      std::string(DrillRules::Name(deal_->expected)));
  }
  ShowDeal();
  ShowScore();
}

// In frequency mode a single action stands for a pure mix: Raise is judged as 100 % raise, Fold as
// 0 % raise and 0 % call. In number mode the action must equal the one the dealt number calls for.
void Layout_Drill::Answer(DrillAction action) {
  if (feedback_ || !deal_) return;
  if (mode_ == DrillStore::AnswerMode::Frequency) {
    AnswerShares(action == DrillAction::Raise ? 1.0f : 0.0f, action == DrillAction::Call ? 1.0f : 0.0f);
    return;
  }
  const bool right = action == deal_->expected;
  shareRaise_ = action == DrillAction::Raise ? 1.0f : 0.0f;
  shareCall_ = action == DrillAction::Call ? 1.0f : 0.0f;
  Judged(right, std::string(DrillRules::Name(action)));
}

// Expects raise and call to add up to at most 1, since fold is taken as the rest. SetShare keeps
// the chosen shares within that, and Answer passes at most a single 1.
void Layout_Drill::AnswerShares(float raise, float call) {
  if (feedback_ || !deal_) return;
  shareRaise_ = raise;
  shareCall_ = call;
  const bool right = DrillRules::FrequencyRight(deal_->mix, raise, call);
  const float fold = 1.0f - raise - call;
  Judged(right, "Raise " + std::to_string(Percent(raise)) + " % Call " + std::to_string(Percent(call)) +
                    " % Fold " + std::to_string(Percent(fold)) + " %");
}

// Both kinds of answer end here. The record takes the answer before Save writes it and before
// ShowScore counts the due hands from it; in another order the store or the score would lag one
// answer behind.
void Layout_Drill::Judged(bool right, const std::string& answerText) {
  // Set first, so that a second press on the same hand is turned away by the guards and cannot
  // count twice.
  feedback_ = true;
  record_.Answer(deal_->hand, right);
  ++runTotal_;
  if (right) {
    ++runRight_;
    ++streak_;
  } else {
    streak_ = 0;
  }
  Save();
  engine::Log::Info("drill: answered " + answerText + (right ? " right" : " wrong"));
  ShowFeedback(right, shareRaise_, shareCall_);
  ShowScore();
  // The delay is read once per answer. With 0 no timer starts and the feedback stays until the
  // player moves on; changing the setting during feedback takes effect with the next answer.
  if (delay_ > 0) autoNext_ = StartRoutine(NextAfter(delay_));
}

engine::Routine Layout_Drill::NextAfter(double seconds) {
  co_await engine::WaitSeconds{seconds};
  Next();
}

// Does nothing before an answer, so a hand cannot be skipped. The pending timer is stopped before
// the deal: with a 3 s delay, a tap after 1 s would otherwise leave a timer that could cut short
// the next hand's feedback.
void Layout_Drill::Next() {
  if (!feedback_) return;
  StopRoutine(autoNext_);
  autoNext_ = {};
  Deal();
}

void Layout_Drill::Save() {
  // Saved whole after every answer, as the slots are after every stroke: one write, its own
  // transaction. A store that refuses it keeps the record here and with the pending saves; the
  // next answer, leaving the drill and quitting the app try again.
  const engine::Result<void> saved = DrillStore::Save(Store(), slot_, record_);
  if (!saved) {
    PendingSaves::KeepDrillRecord(slot_, record_, saved.error());
    engine::Log::Error("drill: the record of slot " + std::to_string(slot_) +
                       " could not be saved: " + saved.error());
    SetNotice((japanese_ ? "保存できませんでした（次の回答で再試行します）: "
                         : "Not saved (tried again with the next answer): ") +
              saved.error());
  } else {
    PendingSaves::DrillRecordSaved(slot_);
    // A test for "starts with": the save warning goes once a save succeeds, and other notices
    // stay. The words compared here must remain the beginning of the warning set above, in both
    // languages.
    if (notice_.rfind(japanese_ ? "保存できません" : "Not saved", 0) == 0) SetNotice("");
  }
}

// The share pressed last wins and the other gives way. With raise at 0.75, pressing call 0.5 would
// make 1.25, so raise drops to 0.5 and fold is 0. When the sum stays at or under 1 the other share
// is untouched.
void Layout_Drill::SetShare(DrillAction action, float share) {
  if (feedback_ || mode_ != DrillStore::AnswerMode::Frequency) return;
  if (action == DrillAction::Raise) {
    shareRaise_ = share;
    if (shareRaise_ + shareCall_ > 1.0f) shareCall_ = 1.0f - shareRaise_;
  } else if (action == DrillAction::Call) {
    shareCall_ = share;
    if (shareRaise_ + shareCall_ > 1.0f) shareRaise_ = 1.0f - shareCall_;
  }
  ShowShares();
}

// The new mode holds for this screen even if the store refuses it. Before an answer the same hand
// is drawn again, with its chosen shares kept; during feedback just the label changes, and the
// next deal is drawn in the new mode.
void Layout_Drill::ToggleAnswerMode() {
  mode_ = mode_ == DrillStore::AnswerMode::Number ? DrillStore::AnswerMode::Frequency
                                                  : DrillStore::AnswerMode::Number;
  if (engine::Result<void> saved = DrillStore::SetAnswerMode(Store(), mode_); !saved)
    engine::Log::Error("drill: the answer setting could not be saved: " + saved.error());
  ShowSettings();
  if (!feedback_) ShowDeal();
}

// Steps through 0, 1 and so on up to kMaxDelay, then back to 0, which means no timer.
void Layout_Drill::CycleNextDelay() {
  delay_ = delay_ >= DrillStore::kMaxDelay ? 0 : delay_ + 1;
  if (engine::Result<void> saved = DrillStore::SetNextDelay(Store(), delay_); !saved)
    engine::Log::Error("drill: the delay setting could not be saved: " + saved.error());
  ShowSettings();
}

// The text is kept even when this is not the current screen, and Localize draws it again from
// notice_.
void Layout_Drill::SetNotice(std::string text) {
  notice_ = std::move(text);
  if (Screens().current.get() == this) SetText(node(), DrillPaths::kNotice, notice_);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void Layout_Drill::Localize() {
  engine::Node& root = node();
  const bool ja = japanese_;
  SetText(root, DrillPaths::kBackText, ja ? "← 戻る" : "← Back");
  SetText(root, DrillPaths::kTitle,
          ja ? "ドリル · スロット" + std::to_string(slot_) : "Drill · Slot " + std::to_string(slot_));
  SetText(root, DrillPaths::kNumberCaption, ja ? "数字" : "Number");
  // The node is found by the action's fixed name, and its text follows the language.
  for (DrillAction action : {DrillAction::Raise, DrillAction::Call, DrillAction::Fold})
    SetText(root, DrillPaths::AnswerText(DrillRules::Name(action)), ActionWord(action, ja));
  for (DrillAction action : {DrillAction::Raise, DrillAction::Call})
    SetText(root, DrillPaths::ShareLabel(DrillRules::Name(action)), ActionWord(action, ja));
  SetText(root, DrillPaths::kShareAnswerText, ja ? "回答" : "Answer");
  SetText(root, DrillPaths::kNextText, ja ? "次へ" : "Next");
  SetText(
      root, DrillPaths::kKeys,
      ja ? "キー: R C F で回答 · Enter で次へ · Esc で戻る" : "Keys: R C F answer · Enter next · Esc back");
  SetText(root, DrillPaths::kNotice, notice_);
  ShowSettings();
}

void Layout_Drill::ShowSettings() {
  engine::Node& root = node();
  const bool ja = japanese_;
  const bool frequency = mode_ == DrillStore::AnswerMode::Frequency;
  SetText(root, DrillPaths::kModeText,
          ja ? (frequency ? "回答: 頻度で" : "回答: 数字で")
             : (frequency ? "Answers: by frequency" : "Answers: by number"));
  std::string delay;
  if (delay_ == 0) {
    delay = ja ? "次の出題: タップで" : "Next deal: on tap";
  } else {
    delay = ja ? "次の出題: " + std::to_string(delay_) + "秒後"
               : "Next deal: after " + std::to_string(delay_) + " s";
  }
  SetText(root, DrillPaths::kDelayText, delay);
}

// Counts the due hands anew from record_, so it has to be called after the record changes. The
// right, total and streak figures are this screen's own counters.
void Layout_Drill::ShowScore() {
  const int32_t due = deck_.DueCount(record_);
  const std::string run = std::to_string(runRight_) + " / " + std::to_string(runTotal_);
  SetText(node(), DrillPaths::kScore,
          japanese_
              ? "正解 " + run + " · 連続 " + std::to_string(streak_) + " · 復習待ち " + std::to_string(due)
              : "Right " + run + " · Streak " + std::to_string(streak_) + " · Due " + std::to_string(due));
}

// The share panel is for choosing, so it disappears once an answer is in. In number mode it is
// hidden and the rest is left undrawn.
void Layout_Drill::ShowShares() {
  engine::Node& root = node();
  const bool frequency = mode_ == DrillStore::AnswerMode::Frequency;
  SetActive(root, DrillPaths::kShares, frequency && !feedback_);
  if (!frequency) return;
  for (DrillAction action : {DrillAction::Raise, DrillAction::Call}) {
    const float chosen = action == DrillAction::Raise ? shareRaise_ : shareCall_;
    // Compared with a tolerance because SetShare may have computed the share as 1 minus the other:
    // 1.0f - 0.9f is not exactly 0.1f, and an exact test would leave that step unmarked.
    for (const auto& [step, value] : HandChart::PercentageSteps())
      SetActive(root, DrillPaths::ShareSelected(DrillRules::Name(action), step),
                std::fabs(value - chosen) < 1e-4f);
  }
  SetText(root, DrillPaths::kShareFold,
          ActionWord(DrillAction::Fold, japanese_) + " " +
              std::to_string(Percent(1.0f - shareRaise_ - shareCall_)) + " %");
}

// Draws the state before an answer and undoes what ShowFeedback switched on. It reads deal_
// without changing it, so ToggleAnswerMode can call it again for the same hand.
void Layout_Drill::ShowDeal() {
  engine::Node& root = node();
  const bool ja = japanese_;
  const bool frequency = mode_ == DrillStore::AnswerMode::Frequency;
  SetActive(root, DrillPaths::kFeedback, false);
  SetActive(root, DrillPaths::kNext, false);
  for (const auto& cell : cells_)
    if (CellController* c = cell.get()) c->node().SetActive(false);
  const bool dealt = deal_.has_value();
  for (const char* path : {DrillPaths::kFirstCard, DrillPaths::kSecondCard, DrillPaths::kHand})
    SetActive(root, path, dealt);
  for (std::string_view action : HandChart::kActionNames) SetActive(root, DrillPaths::Answer(action), dealt);
  SetActive(root, DrillPaths::kPrompt, dealt);
  // With nothing dealt, the waiting text carries the explanation. The return matters, because the
  // lines below read deal_.
  if (!dealt) {
    SetActive(root, DrillPaths::kNumber, false);
    SetActive(root, DrillPaths::kShares, false);
    SetText(
        root, DrillPaths::kWaiting,
        ja ? "ドリルできるハンドがありません。\nスロット" + std::to_string(slot_) +
                 "でレイズかコールを塗ってください。"
           : "Nothing to drill yet.\nPaint hands that raise or call in slot " + std::to_string(slot_) + ".");
    SetActive(root, DrillPaths::kWaiting, true);
    return;
  }
  const std::string& hand = HandChart::handList()[static_cast<size_t>(deal_->hand / HandChart::kRows)]
                                                 [static_cast<size_t>(deal_->hand % HandChart::kRows)];
  const std::string combo = DrillDeck::ComboName(hand, deal_->combo);
  const char* cards[2] = {DrillPaths::kFirstCard, DrillPaths::kSecondCard};
  // The combo's name has two characters per card: "AsKh" gives "As" for the first card and "Kh"
  // for the second.
  for (int k = 0; k < 2; ++k) {
    if (engine::Node* card = Find(root, cards[k]))
      if (auto* sprite = card->GetComponent<engine::SpriteRenderer>())
        sprite->SetSprite(engine::Resources::LoadSprite("CommonImage/CardImage/" + combo.substr(2 * k, 2)));
  }
  SetText(root, DrillPaths::kHand, hand);
  // An unmixed hand has the same answer whatever the number, and in frequency mode the whole mix
  // is asked for, so in both cases the number would mislead.
  const bool showNumber = deal_->mixed && !frequency;
  SetActive(root, DrillPaths::kNumber, showNumber);
  if (showNumber) SetText(root, DrillPaths::kNumberText, std::to_string(deal_->number));
  SetText(root, DrillPaths::kPrompt,
          frequency ? (ja ? "頻度を選んで回答、または1つのアクションで回答"
                          : "Set the shares and answer, or pick one action")
                    : (showNumber ? (ja ? "この数字ならどうする？" : "With this number: raise, call or fold?")
                                  : (ja ? "レイズ・コール・フォールド？" : "Raise, call or fold?")));
  // Written at each deal because the same node holds the message for an empty deck.
  SetText(root, DrillPaths::kWaiting,
          ja ? "回答するとこのハンドの\nミックスが表示されます" : "Answer to see\nthis hand's mix");
  SetActive(root, DrillPaths::kWaiting, true);
  ShowShares();
}

// Needs a dealt hand, which the guards in Answer and AnswerShares ensure. The raise and call
// passed in are used for the text in frequency mode; the cell and the band bar show the correct
// mix.
void Layout_Drill::ShowFeedback(bool right, float raise, float call) {
  engine::Node& root = node();
  const bool ja = japanese_;
  const bool frequency = mode_ == DrillStore::AnswerMode::Frequency;
  SetActive(root, DrillPaths::kWaiting, false);
  SetActive(root, DrillPaths::kShares, false);
  SetActive(root, DrillPaths::kFeedback, true);
  SetActive(root, DrillPaths::kNext, true);
  SetText(root, DrillPaths::kVerdict, right ? (ja ? "正解" : "Right") : (ja ? "不正解" : "Wrong"));
  SetTextColour(root, DrillPaths::kVerdict,
                right ? engine::Color{0.30f, 0.76f, 0.42f, 1} : engine::Color{0.94f, 0.33f, 0.30f, 1});
  const std::string& hand = HandChart::handList()[static_cast<size_t>(deal_->hand / HandChart::kRows)]
                                                 [static_cast<size_t>(deal_->hand % HandChart::kRows)];
  SetText(root, DrillPaths::kDetail,
          DrillDeck::ComboName(hand, deal_->combo) + ": " + MixLine(deal_->mix, ja));

  // The hand's cell as the chart draws it.
  const DrillDeck::Hand& dealt = deck_.hand(deal_->hand);
  const int type = TypeSlot(HandChart::HandType(hand));
  for (int k = 0; k < 3; ++k) {
    CellController* cell = cells_[k].get();
    if (!cell) continue;
    cell->node().SetActive(k == type);
    if (k != type) continue;
    auto value = dealt.combos.begin();
    // Pairs the mixes by position and not by combo name, since the cell's keys belong to its
    // sample hand (AA, AKs or AKo). It stops at the shorter of the two lists.
    for (auto& [combo, mix] : cell->parameter) {
      if (value == dealt.combos.end()) break;
      mix = value->second;
      ++value;
    }
    // Must be set before SetImage, because a cell marked out of range does not draw its mixes.
    cell->isOutOfRange = false;
    cell->SetImage();
    if (engine::Node* name = cell->node().Find("HandName"))
      if (auto* text = name->GetComponent<engine::TextMesh>()) text->SetText(hand);
  }

  // The band bar: each action's numbers, left to right, and where the number fell.
  const std::array<int32_t, 2> ends = DrillRules::BandEnds(deal_->mix);
  const int32_t starts[3] = {0, ends[0], ends[1]};
  const int32_t stops[3] = {ends[0], ends[1], DrillRules::kNumbers};
  const DrillAction actions[3] = {DrillAction::Raise, DrillAction::Call, DrillAction::Fold};
  for (int k = 0; k < 3; ++k) {
    engine::Node* part = Find(root, DrillPaths::BandPart(DrillRules::Name(actions[k])));
    if (!part) continue;
    // In that example the call band is 500 * 25 / 100 = 125 units wide and its left end is at 0,
    // so its centre goes to x = 62.5 and its scale to 1.25, the part being 100 units wide at scale
    // 1. An action without numbers has width 0 and is hidden.
    const float width = kBandWidth * static_cast<float>(stops[k] - starts[k]) / DrillRules::kNumbers;
    part->SetActive(width > 0.0f);
    const float left = -kBandWidth / 2 + kBandWidth * static_cast<float>(starts[k]) / DrillRules::kNumbers;
    engine::Vec3 position = part->transform().localPosition();
    position.x = left + width / 2;
    part->transform().SetLocalPosition(position);
    engine::Vec3 scale = part->transform().localScale();
    scale.x = width / 100.0f;
    part->transform().SetLocalScale(scale);
  }
  const bool numbered = deal_->mixed && !frequency;
  if (engine::Node* marker = Find(root, DrillPaths::kBandMarker)) {
    marker->SetActive(numbered);
    engine::Vec3 position = marker->transform().localPosition();
    // Half a number is taken off so that the marker stands in the middle of its number's slice and
    // not on the edge between two bands. With 100 numbers, 60 lands at -250 + 500 * 0.595 = 47.5,
    // inside the call band above.
    position.x =
        -kBandWidth / 2 + kBandWidth * (static_cast<float>(deal_->number) - 0.5f) / DrillRules::kNumbers;
    marker->transform().SetLocalPosition(position);
  }
  std::string bands;
  if (frequency) {
    const DrillMix answered{raise, call, 1.0f - raise - call};
    bands = (ja ? "あなたの回答: " : "Your answer: ") + MixLine(answered, ja);
  } else if (!deal_->mixed) {
    bands = ja ? "常に" + ActionWord(deal_->expected, ja) : "Always " + ActionWord(deal_->expected, ja);
  } else {
    bands = (ja ? "数字 " : "Number ") + std::to_string(deal_->number) + ":";
    bool first = true;
    for (int k = 0; k < 3; ++k) {
      if (stops[k] <= starts[k]) continue;
      bands += first ? " " : " · ";
      first = false;
      // A start is the last number of the band before, hence the 1 added: starts of 0, 50 and 75
      // read as 1, 51 and 76. Empty bands are skipped, and first keeps the separator away from the
      // first band written.
      bands +=
          std::to_string(starts[k] + 1) + "–" + std::to_string(stops[k]) + " " + ActionWord(actions[k], ja);
    }
  }
  SetText(root, DrillPaths::kBandText, bands);
}
