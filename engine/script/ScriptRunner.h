#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/script/Script.h"

namespace engine {

class Engine;

// Plays an input script against the running engine. The frame loop calls BeforeFrame before
// each frame step; the runner then carries out commands until one has to wait for a later
// frame. Every pointer command takes one frame: its event goes into the same pointer queue as
// real input and is ray cast by the EventSystem in that frame's Input phase. When the script
// ends, or on `quit`, the runner asks the engine to quit; a step that fails records the line
// and the reason and asks the engine to quit too. Screenshots, the clipboard and the paste chord
// are the platform's (Platform::Current()).
class ScriptRunner {
 public:
  ScriptRunner(Engine& engine, Script script);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void BeforeFrame();

  bool finished() const { return finished_; }
  // The failed step: "script:LINE: message" is how the app prints it.
  const std::optional<Script::Error>& failure() const { return failure_; }

 private:
  // Runs the current command's next frame; true when the command is done.
  bool Run(const Script::Command& command);
  bool Pointer(int kind, std::string_view target);
  void Fail(const Script::Command& command, std::string message);

  Engine& engine_;
  Script script_;
  size_t next_ = 0;
  int phase_ = 0;  // progress within a command that spans frames
  uint64_t resumeFrame_ = 0;
  double resumeTime_ = 0;
  Vec2 pointer_{};
  std::string error_;
  // Shared with the screenshot callback, which may run after the runner is gone.
  struct Shot {
    std::optional<Result<void>> saved;  // set when the frame was saved or could not be
  };
  std::shared_ptr<Shot> shot_;
  bool finished_ = false;
  std::optional<Script::Error> failure_;
};

}  // namespace engine
