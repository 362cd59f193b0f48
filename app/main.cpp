// The full program's entry point: parse the command line, create the engine, open the store,
// start the backend, load the start scene (whose Initializer brings up the framework and opens the
// editor) and run the frame loop until the window closes or the script ends. Users start the lean
// command line (front/main.cpp), which answers --help, --version and the range commands that draw
// nothing itself and hands every other run to this program unchanged; run directly, this one does
// all of it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppStart.h"
#include "app/CommandLine.h"
#include "app/RangeCommand.h"
#include "app/RangeRender.h"
#include "drill/DrillRandom.h"
#include "editor/PendingSaves.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptRunner.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Run(const CommandLine& options) {
  std::optional<engine::Script> script;
  if (!options.scriptFile.empty()) {
    auto text = ReadFile(options.scriptFile);
    if (!text) {
      std::cerr << "rangebrush: cannot read the script " << options.scriptFile << "\n";
      return 1;
    }
    engine::Script::Error error{};
    script = engine::Script::Parse(*text, &error);
    if (!script) {
      std::cerr << "script:" << error.line << ": " << error.message << "\n";
      return 1;
    }
  }

  engine::Engine engine;
  DrillRandom::RunSeed() = options.seed;
  std::filesystem::path dataDir =
      options.dataDir.empty() ? engine::DataFolder::Default() : std::filesystem::path(options.dataDir);
  auto store = engine::SqliteKeyValueStore::Open(dataDir);
  if (!store) {
    std::cerr << "rangebrush: " << store.error() << "\n";
    return 1;
  }

  auto opened = engine::SdlBackend::Open(
      {.headless = options.headless, .width = options.width, .height = options.height});
  if (!opened) {
    std::cerr << "rangebrush: " << opened.error() << "\n";
    return 1;
  }
  auto backend = std::move(*opened);
  engine::Platform::Current().SetDataFolder(dataDir);
  // Downloaded asset bundles are cached beside the store, so a --data-dir run keeps them apart.
  auto started = AppStart::Start(engine, std::move(*store), &backend->renderer(), &backend->text(),
                                 {.bundleCache = dataDir / "bundles", .logScreenMetrics = true});
  if (!started) {
    std::cerr << "rangebrush: " << started.error() << "\n";
    return 1;
  }
  engine::RenderSystem& render = **started;

  std::unique_ptr<engine::ScriptRunner> runner;
  if (script) {
    runner = std::make_unique<engine::ScriptRunner>(engine, std::move(*script));
  }
  // A script counts frames, so it gets one at every tick of the frame rate; without one the
  // loop sleeps on events whenever nothing is due.
  engine::RunFrameLoop(engine, [&](double maxWait) { backend->PumpEvents(engine, &render, maxWait); },
                       {.fixedStep = options.fixedStep, .waitForEvents = !runner, .beforeFrame = [&] {
                          if (runner) runner->BeforeFrame();
                        }});
  if (backend->failure()) {
    std::cerr << "rangebrush: " << *backend->failure() << "\n";
    return 1;
  }
  if (runner && runner->failure()) {
    std::cerr << "script:" << runner->failure()->line << ": " << runner->failure()->message << "\n";
    return 1;
  }
  // Quitting with changes the store did not take: one last try, and a failed run if it fails.
  if (engine::Result<void> saved = PendingSaves::SaveBeforeExit(engine.store()); !saved) {
    std::cerr << "rangebrush: " << saved.error() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == RangeCommand::kName)
    return RangeCommand::Run({args.begin() + 1, args.end()}, engine::DataFolder::Default(), std::cin,
                             std::cout, std::cerr, &RangeRender::Draw);
  std::string error;
  const auto options = CommandLine::Parse(args, &error);
  if (const std::optional<int> code = CommandLine::Answer(options, error)) return *code;
  return Run(*options);
}
