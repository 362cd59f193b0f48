#include "editor/TitleControls.h"

#include <functional>
#include <string>
#include <string_view>

#include "editor/EditorMessage.h"
#include "editor/Layout_Drill.h"
#include "editor/Layout_Title.h"
#include "editor/MistakeMap.h"
#include "editor/TitlePaths.h"
#include "editor/TouchController.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "frame/L4_LayoutController.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "range/HandChart.h"

namespace {

// Undo and Redo with nothing to undo or redo: their label and face show faintly.
constexpr float kDimmedTextAlpha = 0.35f;
constexpr float kDimmedFaceAlpha = 0.45f;

engine::Node* FindOn(engine::Node& root, const std::string& path) {
  engine::Node* node = root.Find(path);
  // The template is the app's own; a missing control is a fault in it, not a user error.
  if (!node) engine::Log::Error("Layout_Title:「" + path + "」が見つかりません");
  return node;
}

void SetText(engine::Node& root, const std::string& path, std::string value) {
  if (engine::Node* node = FindOn(root, path)) {
    if (auto* text = node->GetComponent<engine::TextMesh>()) text->SetText(std::move(value));
  }
}

void SetActive(engine::Node& root, const std::string& path, bool active) {
  if (engine::Node* node = FindOn(root, path)) node->SetActive(active);
}

// Press handlers act on pointer-down and are never locked out between presses; the two
// buttons that open popups act on a click and then lock for a second, so a double tap cannot
// open the same popup twice.
void OnPress(engine::Node& root, const std::string& path, std::function<void()> action) {
  if (engine::Node* node = FindOn(root, path))
    L4_ClickEvent::SetOnPressEvent(node, std::move(action), true, 0);
}

void OnClick(engine::Node& root, const std::string& path, std::function<void()> action) {
  if (engine::Node* node = FindOn(root, path))
    L4_ClickEvent::SetOnClickEvent(node, std::move(action), false, 0);
}

}  // namespace

void TitleControls::Wire(engine::Node& root) {
  const auto redraw = [] {
    if (Layout_Title* screen = Layout_Title::self().get()) screen->SetImage();
  };

  for (const auto& [step, value] : HandChart::PercentageSteps()) {
    for (std::string_view action : HandChart::kActionNames) {
      OnPress(root, TitlePaths::PercentTarget(action, step), [action, value = value, redraw] {
        TouchController::SetParameter(action, value);
        TouchController::isSelectedOutOfRange() = false;
        redraw();
      });
    }
  }
  for (const auto& [suit, on] : TouchController::targetSuit()) {
    OnPress(root, TitlePaths::SuitTarget(suit), [suit = suit, redraw] {
      bool& entry = TouchController::targetSuit()[suit];
      entry = !entry;
      redraw();
    });
  }
  // Reset redraws the cells itself; the controls show nothing that it changes.
  OnPress(root, TitlePaths::kResetTarget, [] { Layout_Title::ResetPressed(); });
  OnPress(root, TitlePaths::kOutOfRangeTarget, [redraw] {
    TouchController::isSelectedOutOfRange() = !TouchController::isSelectedOutOfRange();
    redraw();
  });
  OnPress(root, TitlePaths::kUndoTarget, [] { Layout_Title::UndoPressed(); });
  OnPress(root, TitlePaths::kRedoTarget, [] { Layout_Title::RedoPressed(); });
  OnPress(root, NodePath::Join({TitlePaths::kMessage, TitlePaths::kMessageTarget}), [] {
    if (Layout_Title* screen = Layout_Title::self().get()) EditorMessage::Tapped(*screen);
  });
  for (std::string_view action : HandChart::kActionNames) {
    OnPress(root, TitlePaths::MixTarget(action), [redraw] {
      TouchController::isSelectedOutOfRange() = false;
      redraw();
    });
  }
  for (int32_t i = 1; i <= 4; ++i) {
    OnPress(root, TitlePaths::TabTarget(i), [i] { Layout_Title::TabPressed(i); });
  }
  OnClick(root, TitlePaths::kSettingTarget, [] { L4_LayoutController::OpenPopup("Popup_Setting"); });
  OnClick(root, TitlePaths::kLoadTarget, [] { L4_LayoutController::OpenPopup("Popup_RangeCopy"); });
  // The drill is a screen of its own; its click locks like the popups' so a double tap cannot
  // start the change twice.
  OnClick(root, TitlePaths::kDrillTarget, [] { Layout_Drill::Open(); });
  OnPress(root, MistakeMap::kToggleTarget, [] { MistakeMap::Toggle(); });
}

void TitleControls::Word(engine::Node& root, bool japanese) {
  SetText(root, TitlePaths::kResetText, japanese ? "リセット" : "Reset");
  SetText(root, TitlePaths::kUndoText, japanese ? "1つ戻す" : "Undo");
  SetText(root, TitlePaths::kRedoText, japanese ? "やり直す" : "Redo");
  SetText(root, TitlePaths::kOutOfRangeText, japanese ? "レンジ外" : "Out of\nrange");
  SetText(root, TitlePaths::kLoadText, japanese ? "レンジ読み込み" : "Load range");
  // The template's own captions beyond the four labels above (the title, the mix displays'
  // captions and the colour key) follow the language too. They are decoration: a template
  // without one of them is not at fault, so a missing node is passed over quietly.
  struct Caption {
    std::string path;
    const char* english;
    const char* japanese;
  };
  const Caption kCaptions[] = {
      {TitlePaths::kTitle, "Range Brush", "レンジブラシ"},
      {TitlePaths::MixCaption(HandChart::kRaise), "Raise %", "レイズ %"},
      {TitlePaths::MixCaption(HandChart::kCall), "Call %", "コール %"},
      {TitlePaths::MixCaption(HandChart::kFold), "Fold %", "フォールド %"},
      {TitlePaths::LegendText(HandChart::kRaise), "Raise", "レイズ"},
      {TitlePaths::LegendText(HandChart::kCall), "Call", "コール"},
      {TitlePaths::LegendText(HandChart::kFold), "Fold", "フォールド"},
      {TitlePaths::kDrillText, "Drill", "ドリル"},
      {MistakeMap::kToggleText, "Mistakes", "ミス表示"},
      {MistakeMap::kLegendTitle, "Wrong answers", "不正解の割合"},
      {MistakeMap::kLegendNone, "not drilled", "未出題"},
  };
  for (const Caption& caption : kCaptions) {
    if (engine::Node* node = root.Find(caption.path))
      if (auto* text = node->GetComponent<engine::TextMesh>())
        text->SetText(japanese ? caption.japanese : caption.english);
  }
}

void TitleControls::ShowTool(engine::Node& root, int32_t selectedRangeNumber) {
  for (std::string_view action : HandChart::kActionNames) {
    const float* value = TouchController::param().Find(action);
    // The product is taken in single precision and cut toward zero: 0.75 shows "75".
    const int percent = value ? static_cast<int>(*value * 100.0f) : 0;
    SetText(root, TitlePaths::MixText(action), std::to_string(percent));
  }
  SetActive(root, TitlePaths::kOutOfRangeSelected, TouchController::isSelectedOutOfRange());
  for (const auto& [suit, on] : TouchController::targetSuit())
    SetActive(root, TitlePaths::SuitSelected(suit), on);
  for (int32_t i = 1; i <= 4; ++i) {
    SetActive(root, TitlePaths::TabButton(i), i != selectedRangeNumber);
    SetActive(root, TitlePaths::TabSelected(i), i == selectedRangeNumber);
  }
}

void TitleControls::ShowHistory(engine::Node& root, bool canUndo, bool canRedo) {
  const auto show = [&root](const char* textPath, const char* facePath, bool available) {
    if (engine::Node* node = root.Find(textPath)) {
      if (auto* text = node->GetComponent<engine::TextMesh>()) {
        engine::Color colour = text->color();
        colour.a = available ? 1.0f : kDimmedTextAlpha;
        text->SetColor(colour);
      }
    }
    if (engine::Node* node = root.Find(facePath)) {
      if (auto* face = node->GetComponent<engine::SpriteRenderer>()) {
        engine::Color colour = face->color();
        colour.a = available ? 1.0f : kDimmedFaceAlpha;
        face->SetColor(colour);
      }
    }
  };
  show(TitlePaths::kUndoText, TitlePaths::kUndoFace, canUndo);
  show(TitlePaths::kRedoText, TitlePaths::kRedoFace, canRedo);
}
