#include "editor/EditorMessage.h"

#include "editor/Layout_Title.h"
#include "editor/TitlePaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/TextMesh.h"

namespace {

struct MessageState {
  engine::RoutineHandle hide;
};

MessageState& State() { return engine::Engine::Current().Statics<MessageState>(); }

engine::TextMesh* TextOf(engine::Node& message) {
  engine::Node* node = message.Find(TitlePaths::kMessageText);
  return node ? node->GetComponent<engine::TextMesh>() : nullptr;
}

}  // namespace

void EditorMessage::Show(Layout_Title& screen, std::string text, double seconds) {
  engine::Node* message = screen.node().Find(TitlePaths::kMessage);
  if (!message) return;
  if (engine::TextMesh* mesh = TextOf(*message)) mesh->SetText(std::move(text));
  message->SetActive(true);
  MessageState& s = State();
  screen.StopRoutine(s.hide);
  s.hide = screen.StartRoutine(HideAfter(engine::Ref<Layout_Title>(&screen), seconds));
}

void EditorMessage::Hide(Layout_Title& screen) {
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
