#include "editor/EditorKeys.h"

#include <string>

#include "editor/EditorMessage.h"
#include "editor/Layout_Drill.h"
#include "editor/Layout_Title.h"
#include "editor/TouchController.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/KeyInput.h"
#include "engine/platform/Platform.h"
#include "frame/L4_LayoutController.h"
#include "frame/L4_PopupBase.h"

namespace {

struct KeysState {
  int listener = 0;
};

KeysState& State() { return engine::Engine::Current().Statics<KeysState>(); }

bool Japanese() { return Layout_Title::state().japanese; }

void Say(std::string text, EditorMessage::Kind kind) {
  if (Layout_Title* screen = Layout_Title::self().get())
    EditorMessage::Show(*screen, EditorMessage::OneLine(std::move(text)), kind);
}

std::string SlotNumber() { return std::to_string(Layout_Title::selectedRangeNumber()); }

}  // namespace

void EditorKeys::Attach() {
  KeysState& s = State();
  if (s.listener) engine::KeyInput::RemoveListener(s.listener);
  s.listener = engine::KeyInput::AddKeyListener([](const engine::KeyEvent& event) { return Handle(event); });
}

bool EditorKeys::PopupOpen() {
  engine::Node* tf = L4_LayoutController::TF();
  if (!tf) return false;
  for (size_t i = 0; i < tf->childCount(); ++i) {
    engine::Node* child = tf->child(i);
    if (!child->isDestroyed() && child->GetComponent<L4_PopupBase>()) return true;
  }
  return false;
}

bool EditorKeys::CloseNewestPopup() {
  engine::Node* tf = L4_LayoutController::TF();
  if (!tf) return false;
  // Popups open in front of what is already open, each as the controller's last child.
  for (size_t i = tf->childCount(); i-- > 0;) {
    engine::Node* child = tf->child(i);
    if (child->isDestroyed()) continue;
    if (auto* popup = child->GetComponent<L4_PopupBase>()) {
      popup->ClosePopup();
      return true;
    }
  }
  return false;
}

bool EditorKeys::Handle(const engine::KeyEvent& event) {
  using engine::Key;
  if (event.kind != engine::KeyEvent::Down || !Layout_Title::self()) return false;
  if (event.Is(Key::Escape)) return !event.repeat && CloseNewestPopup();
  if (PopupOpen()) return false;

  // A key that acts on the slot while the button is still down first ends the stroke, as
  // lifting the button would: what it painted is saved in the slot it was painted in, a tab
  // key then leaves that slot with it and undo takes back the whole stroke, and moves after
  // the key paint nothing until the next press.
  const auto endStroke = [] {
    if (TouchController::isSwiping()) TouchController::OnRelease();
  };
  if (event.Is(Key::Z, engine::kModCtrl)) {
    endStroke();
    Layout_Title::UndoPressed();
    return true;
  }
  if (event.Is(Key::Z, engine::kModCtrl | engine::kModShift) || event.Is(Key::Y, engine::kModCtrl)) {
    endStroke();
    Layout_Title::RedoPressed();
    return true;
  }
  const Key tabs[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4};
  for (int32_t i = 0; i < 4; ++i) {
    if (!event.Is(tabs[i])) continue;
    endStroke();
    if (!event.repeat) Layout_Title::TabPressed(i + 1);
    return true;
  }
  if (event.Is(Key::D)) {
    endStroke();
    if (!event.repeat) Layout_Drill::Open();
    return true;
  }
  if (event.Is(Key::C, engine::kModCtrl)) {
    endStroke();
    if (!event.repeat) CopySlot();
    return true;
  }
  if (event.Is(engine::Platform::Current().pasteChord())) {
    endStroke();
    if (!event.repeat) PasteFromClipboard();
    return true;
  }
  return false;
}

void EditorKeys::CopySlot() {
  const engine::Result<void> written = engine::Platform::Current().WriteClipboard(Layout_Title::CopyText());
  if (!written) {
    Say((Japanese() ? "コピーできませんでした: " : "Could not copy: ") + written.error(),
        EditorMessage::Kind::Error);
    return;
  }
  Say(Japanese() ? "スロット" + SlotNumber() + "をテキストでコピーしました"
                 : "Slot " + SlotNumber() + " copied as text",
      EditorMessage::Kind::Info);
}

void EditorKeys::PasteFromClipboard() {
  // The clipboard may answer later (a browser asks the user first); by then the screen may be
  // gone or a popup open, and the paste is dropped.
  engine::Platform::Current().ReadClipboard([](engine::Result<std::string> text) {
    if (!Layout_Title::self() || PopupOpen()) return;
    if (!text) {
      Say((Japanese() ? "貼り付けできません: " : "Not pasted: ") + text.error(), EditorMessage::Kind::Error);
      return;
    }
    // An empty answer is an empty clipboard, or one whose text the platform could not hand
    // over (X11's incremental transfer of a very large selection): there is nothing to read.
    if (text->empty()) {
      Say(Japanese() ? "貼り付けできません: クリップボードにテキストがありません"
                     : "Not pasted: the clipboard holds no text",
          EditorMessage::Kind::Error);
      return;
    }
    PasteText(*text);
  });
}

void EditorKeys::PasteText(const std::string& text) {
  const std::optional<std::string> error = Layout_Title::Paste(text);
  if (error) {
    Say((Japanese() ? "貼り付けできません: " : "Not pasted: ") + *error, EditorMessage::Kind::Error);
  }
  // A paste that was read says so itself, with its offer to undo (Layout_Title::Paste).
}
