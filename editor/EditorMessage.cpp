#include "editor/EditorMessage.h"

#include <algorithm>

#include "editor/Layout_Title.h"
#include "editor/TitlePaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace {

struct MessageState {
  engine::RoutineHandle hide;
  std::function<void()> onTap;
  std::optional<float> room;
};

MessageState& State() { return engine::Engine::Current().Statics<MessageState>(); }

engine::TextMesh* TextOf(engine::Node& message) {
  engine::Node* node = message.Find(TitlePaths::kMessageText);
  return node ? node->GetComponent<engine::TextMesh>() : nullptr;
}

// About how wide the text runs at the message's size: a Latin character is about half an em,
// a character of three or more UTF-8 bytes (kana, kanji) a whole one.
constexpr float kHalfEm = 7.8f, kPadding = 48, kNarrowest = 220, kWidest = 1000;
size_t SequenceLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }
float HalfEms(const std::string& text) {
  float halves = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
    halves += length >= 3 ? 2 : 1;
    i += length;
  }
  return halves;
}

// The back is sized to the text so that a short message covers little of the chart.
float BackWidth(const std::string& text) {
  return std::clamp(kPadding + HalfEms(text) * kHalfEm, kNarrowest, kWidest);
}

}  // namespace

void EditorMessage::Show(Layout_Title& screen, std::string text, Kind kind, double seconds) {
  engine::Node* message = screen.node().Find(TitlePaths::kMessage);
  if (!message) return;
  const float needed = BackWidth(text);
  const float width = State().room.value_or(needed);
  if (engine::TextMesh* mesh = TextOf(*message)) mesh->SetText(std::move(text));
  if (engine::Node* node = message->Find(TitlePaths::kMessageText)) {
    const float fit = std::min(1.0f, width / needed);
    node->transform().SetLocalScale({fit, fit, node->transform().localScale().z});
  }
  if (engine::Node* back = message->Find(TitlePaths::kMessageBack)) {
    engine::Transform& tf = back->transform();
    tf.SetLocalScale({width / 100.0f, tf.localScale().y, tf.localScale().z});
    if (auto* sprite = back->GetComponent<engine::SpriteRenderer>()) {
      sprite->SetColor(kind == Kind::Error ? engine::Color{0.227f, 0.122f, 0.141f, 1}
                                           : engine::Color{0.157f, 0.188f, 0.231f, 1});
    }
  }
  // Only a message with an action takes presses; any other lets them through to what is under it.
  MessageState& s = State();
  s.onTap = nullptr;
  if (engine::Node* target = message->Find(TitlePaths::kMessageTarget)) {
    target->SetActive(false);
    if (auto* box = target->GetComponent<engine::BoxCollider>())
      box->SetSize({width, box->size().y, box->size().z});
  }
  message->SetActive(true);
  screen.StopRoutine(s.hide);
  s.hide = screen.StartRoutine(HideAfter(engine::Ref<Layout_Title>(&screen), seconds));
}

void EditorMessage::SetRoom(std::optional<float> width) { State().room = width; }

void EditorMessage::ShowWithAction(Layout_Title& screen, std::string text, std::function<void()> onTap,
                                   double seconds) {
  Show(screen, std::move(text), Kind::Info, seconds);
  engine::Node* target =
      screen.node().Find(NodePath::Join({TitlePaths::kMessage, TitlePaths::kMessageTarget}));
  if (!target) return;
  State().onTap = std::move(onTap);
  target->SetActive(true);
}

void EditorMessage::Tapped(Layout_Title& screen) {
  // Taken out first: the action may show a message of its own, which must not be hidden here.
  std::function<void()> action = std::move(State().onTap);
  State().onTap = nullptr;
  Hide(screen);
  if (action) action();
}

void EditorMessage::Hide(Layout_Title& screen) {
  State().onTap = nullptr;
  if (engine::Node* message = screen.node().Find(TitlePaths::kMessage)) message->SetActive(false);
}

std::string EditorMessage::shown(Layout_Title& screen) {
  engine::Node* message = screen.node().Find(TitlePaths::kMessage);
  if (!message || !message->activeSelf()) return "";
  engine::TextMesh* mesh = TextOf(*message);
  return mesh ? mesh->text() : "";
}

engine::Routine EditorMessage::HideAfter(engine::Ref<Layout_Title> screen, double seconds) {
  co_await engine::WaitSeconds{seconds};
  if (Layout_Title* open = screen.get()) Hide(*open);
}

std::string EditorMessage::OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  // Cut by how wide the text runs, not by its bytes: a kana takes three bytes and one em.
  const float most = (kWidest - kPadding) / kHalfEm - 2;  // room for the "…"
  if (HalfEms(text) <= most + 2) return text;
  float halves = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
    const float width = length >= 3 ? 2 : 1;
    if (halves + width > most) break;
    halves += width;
    i += length;
  }
  return text.substr(0, i) + "…";
}
