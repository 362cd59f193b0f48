/*
 * Plays the parsed commands over successive frames by queueing pointer and key events and calling
 * the platform. BeforeFrame hands the command at next_ to Run until one isn't done or has used up
 * its frame; phase_ tells a command that spans frames how far it has got, and returns to 0 once it
 * completes. Failure and quit both set finished_, after which BeforeFrame does nothing.
 */
#include "engine/script/ScriptRunner.h"

#include <variant>

#include "engine/core/Engine.h"
#include "engine/input/KeyInput.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Platform.h"
#include "engine/script/ScriptTarget.h"

namespace engine {

ScriptRunner::ScriptRunner(Engine& engine, Script script) : engine_(engine), script_(std::move(script)) {}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::BeforeFrame() {
  while (!finished_) {
    if (next_ >= script_.commands().size()) {
      finished_ = true;
      engine_.RequestQuit();
      return;
    }
    const Script::Command& command = script_.commands()[next_];
    bool done = Run(command);
    // Tested before done, because a press whose target can't be resolved calls Fail and yet Run
    // returns true.
    if (finished_) return;
    if (!done) return;  // the command goes on in a later frame
    ++next_;
    phase_ = 0;
    // Pointer and key commands end their frame; the others let the next command run at once.
    auto kind = command.kind;
    if (kind == Script::Kind::Press || kind == Script::Kind::Move || kind == Script::Kind::Release ||
        kind == Script::Kind::Tap || kind == Script::Kind::Drag || kind == Script::Kind::Key ||
        kind == Script::Kind::Paste)
      return;
  }
}

void ScriptRunner::Fail(const Script::Command& command, std::string message) {
  failure_ = Script::Error{command.line, std::move(message)};
  finished_ = true;
  engine_.RequestQuit();
}

// An empty target reuses pointer_, which is how a release lands where the last press or move went.
// Other targets are resolved in the frame that needs them, so a node that moved is hit at its
// present place. On failure the reason is left in error_ and nothing is queued.
bool ScriptRunner::Pointer(int kind, std::string_view target) {
  if (!target.empty()) {
    auto resolved = ScriptTarget::Resolve(target);
    if (auto* message = std::get_if<std::string>(&resolved)) {
      error_ = *message;
      return false;
    }
    pointer_ = std::get<ScriptTarget::Resolved>(resolved).screen;
  }
  PointerInput::Enqueue(PointerEvent{0, PointerEvent::Kind(kind), pointer_});
  return true;
}

bool ScriptRunner::Run(const Script::Command& command) {
  using Kind = Script::Kind;
  const auto& args = command.args;
  auto pointer = [&](PointerEvent::Kind kind, std::string_view target) {
    if (!Pointer(kind, target)) Fail(command, error_);
  };
  switch (command.kind) {
    case Kind::WaitFrames:
      if (phase_ == 0) {
        resumeFrame_ = engine_.frameCount + uint64_t(command.amount);
        phase_ = 1;
      }
      // "wait 3" begun at frame 10 is done once frameCount is 13; "wait 0" is done at once, and
      // the next command runs in the same call.
      return engine_.frameCount >= resumeFrame_;
    case Kind::WaitSeconds:
      if (phase_ == 0) {
        resumeTime_ = engine_.time + command.amount;
        phase_ = 1;
      }
      // Frame time adds up 1/60 steps, so allow for rounding in the last digits.
      return engine_.time >= resumeTime_ - 1e-9;
    case Kind::Press: pointer(PointerEvent::Down, args[0]); return true;
    case Kind::Move: pointer(PointerEvent::Move, args[0]); return true;
    case Kind::Release: pointer(PointerEvent::Up, {}); return true;
    case Kind::Tap:
      pointer(phase_ == 0 ? PointerEvent::Down : PointerEvent::Up,
              phase_ == 0 ? std::string_view(args[0]) : "");
      // The first call compares 0 with 1 and leaves the tap unfinished with phase_ at 1; the
      // second sends the release and returns true.
      return phase_++ == 1;
    case Kind::Drag:
      // Frame 0 presses at the first target, frames 1.. move through the rest, and the frame
      // after the last move releases there.
      if (size_t(phase_) < args.size()) {
        pointer(phase_ == 0 ? PointerEvent::Down : PointerEvent::Move, args[size_t(phase_)]);
        ++phase_;
        return false;
      }
      pointer(PointerEvent::Up, {});
      return true;
    case Kind::Key: KeyInput::EnqueueChord(*KeyChord::Parse(args[0])); return true;
    case Kind::Paste: {
      Platform& platform = Platform::Current();
      // The text has to be on the clipboard before the chord is queued; if writing fails, no chord
      // is sent.
      if (auto written = platform.WriteClipboard(args[0]); !written) {
        Fail(command, written.error());
        return false;
      }
      KeyInput::EnqueueChord(platform.pasteChord());
      return true;
    }
    case Kind::Screenshot: {
      if (phase_ == 0) {
        shot_ = std::make_shared<Shot>();
        Platform::Current().SaveFrame(args[0], std::nullopt, [shot = shot_](Result<void> saved) {
          shot->saved.emplace(std::move(saved));
        });
        phase_ = 1;
      }
      // Holds the script here until the callback has reported, so a quit on the next line can't
      // overtake the save.
      if (!shot_->saved) return false;
      auto shot = std::move(shot_);
      if (!*shot->saved) {
        Fail(command, shot->saved->error());
        return false;
      }
      return true;
    }
    case Kind::Quit:
      finished_ = true;
      engine_.RequestQuit();
      return true;
  }
  return true;
}

}  // namespace engine
