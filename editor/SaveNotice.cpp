#include "editor/SaveNotice.h"

#include <string>

#include "editor/PendingSaves.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/TextMesh.h"
#include "range/UserData.h"

namespace {

constexpr const char* kNodeName = "SaveNotice";

struct State {
  engine::Ref<SaveNotice> self;
};

State& Notice() { return engine::Engine::Current().Statics<State>(); }

engine::TextMesh* TextOf(SaveNotice* notice) {
  engine::Node* node = notice ? notice->node().Find(kNodeName) : nullptr;
  return node ? node->GetComponent<engine::TextMesh>() : nullptr;
}

}  // namespace

void SaveNotice::Attach(engine::Node& screenRoot) {
  SaveNotice* notice = screenRoot.GetComponent<SaveNotice>();
  if (!notice) notice = screenRoot.AddComponent<SaveNotice>();
  Notice().self = notice;
  engine::Node* label = screenRoot.Find(kNodeName);
  if (!label) {
    // In the right-hand column, between the colour key and Undo, where nothing else is drawn.
    label = screenRoot.AddChild(kNodeName);
    label->transform().SetLocalPosition({557, -78, -2});
    auto* text = label->AddComponent<engine::TextMesh>();
    text->SetFontSize(140);
    text->SetColor({1.0f, 0.72f, 0.3f, 1});
    text->SetAlignment(engine::TextAlignment::Center);
    text->SetAnchor(engine::TextAnchor::MiddleCenter);
  }
  notice->Show();
}

void SaveNotice::Refresh() {
  SaveNotice* notice = Notice().self.get();
  if (!notice) return;
  notice->Show();
  if (!PendingSaves::empty()) {
    if (!notice->retry_.IsRunning()) notice->retry_ = notice->StartRoutine(notice->RetryRoutine());
    return;
  }
  // Everything is saved: the store may tidy up once the editor has been idle for a moment. A
  // new save starts the idle time again.
  if (engine::Engine::Current().store().HasDeferredWork()) {
    notice->StopRoutine(notice->idle_);
    notice->idle_ = notice->StartRoutine(notice->IdleRoutine());
  }
}

void SaveNotice::Localize() {
  if (SaveNotice* notice = Notice().self.get()) notice->Show();
}

std::string SaveNotice::Text() {
  engine::TextMesh* text = TextOf(Notice().self.get());
  if (!text || !text->node().activeSelf()) return {};
  return text->text();
}

void SaveNotice::Show() {
  engine::TextMesh* text = TextOf(this);
  if (!text) return;
  const PendingSaves::Status status = PendingSaves::status();
  text->node().SetActive(status != PendingSaves::Status::kSaved);
  if (status == PendingSaves::Status::kSaved) return;
  const bool japanese = UserData::GetLocalizeSetting(engine::Engine::Current().store()) == "Japanese";
  if (status == PendingSaves::Status::kWaiting) {
    text->SetText(japanese ? "未保存:\nファイル使用中" : "Not saved yet:\nfile in use");
  } else {
    text->SetText(japanese ? "変更を保存\nできません" : "Changes cannot\nbe saved");
  }
}

engine::Routine SaveNotice::RetryRoutine() {
  while (!PendingSaves::empty()) {
    co_await engine::WaitSeconds{kRetrySeconds};
    PendingSaves::Retry(engine::Engine::Current().store());
    Show();
  }
  // Saved at last: the deferred work waits for the next idle moment as after any save.
  Refresh();
}

engine::Routine SaveNotice::IdleRoutine() {
  co_await engine::WaitSeconds{kIdleSeconds};
  for (;;) {
    engine::KeyValueStore& store = engine::Engine::Current().store();
    if (engine::Result<void> done = store.DoDeferredWork(); !done) {
      engine::Log::Warning("Layout_Title: " + done.error());
    }
    // Another program's reader may hold part of the journal back: try again a little later.
    if (!store.HasDeferredWork()) break;
    co_await engine::WaitSeconds{kRetrySeconds};
  }
}
