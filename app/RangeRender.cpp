/*
 * Starts the app without a window on the slots it is given, plays a short script that presses one
 * slot's tab, then has the platform save the frame to a file. Each stage needs the one before it,
 * and the first failure noticed ends the run with a sentence in `err`.
 */
#include "app/RangeRender.h"

#include <optional>
#include <string>
#include <utility>

#include "app/AppStart.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/KeyValueStore.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptRunner.h"

int RangeRender::Draw(std::unique_ptr<engine::KeyValueStore> slots, const RangeCommand::Drawing& drawing,
                      std::ostream& err) {
  engine::Engine engine;
  auto opened =
      engine::SdlBackend::Open({.headless = true, .width = drawing.width, .height = drawing.height});
  if (!opened) {
    err << "rangebrush: " << opened.error() << "\n";
    return RangeCommand::kExitFailed;
  }
  const std::unique_ptr<engine::SdlBackend> backend = std::move(*opened);
  auto started = AppStart::Start(engine, std::move(slots), &backend->renderer(), &backend->text(), {});
  if (!started) {
    err << "rangebrush: " << started.error() << "\n";
    return RangeCommand::kExitFailed;
  }
  engine::RenderSystem& render = **started;
  // The editor opens through a black-out and a fade of 0.2 s each; a second leaves it settled.
  // The tab is pressed as a user presses it, through the pointer queue.
  engine::Script::Error scriptError{};
  // For slot 3 the middle line reads `tap Tab/3/ClickTarget`; the last wait gives the editor half
  // a second to show that slot.
  std::optional<engine::Script> script = engine::Script::Parse(
      "wait 1s\ntap Tab/" + std::to_string(drawing.slot) + "/ClickTarget\nwait 0.5s\n", &scriptError);
  engine::ScriptRunner runner(engine, std::move(*script));
  // The script's waits pass as frames are stepped, so the loop must not sleep until an event
  // comes.
  engine::RunFrameLoop(
      engine, [&](double maxWait) { backend->PumpEvents(engine, &render, maxWait); },
      {.fixedStep = true, .waitForEvents = false, .beforeFrame = [&] { runner.BeforeFrame(); }});
  // Checked before saving, so a failed tap never leaves a picture of the wrong slot.
  if (runner.failure()) {
    err << "rangebrush: cannot show slot " << drawing.slot << ": " << runner.failure()->message << "\n";
    return RangeCommand::kExitFailed;
  }
  std::optional<engine::Result<void>> saved;
  engine::Platform::Current().SaveFrame(drawing.file, std::nullopt, [&saved](engine::Result<void> result) {
    saved.emplace(std::move(result));
  });
  // The save answers through the callback, perhaps only in a later frame, so up to 10 more are
  // stepped by hand.
  for (int frame = 0; !saved && frame < 10; ++frame) {
    backend->PumpEvents(engine, &render);
    engine.Step(1.0 / 60.0);
  }
  if (!saved || !*saved) {
    err << "rangebrush: cannot draw the chart into " << drawing.file;
    // Without an answer after those frames there is no error text to add.
    if (saved) err << ": " << saved->error();
    err << "\n";
    return RangeCommand::kExitFailed;
  }
  return RangeCommand::kExitOk;
}
