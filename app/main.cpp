// The app's entry point: parse the command line, create the engine, open the store, start the
// backend, load the start scene (whose Initializer brings up the framework and opens the editor)
// and run the frame loop until the window closes or the script ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppComponents.h"
#include "app/CommandLine.h"
#include "app/RangeCommand.h"
#include "drill/DrillRandom.h"
#include "editor/PendingSaves.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Resources.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptRunner.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "frame/L4.h"
#include "frame/StartScene.h"
#include "l4/services/L4_AssetBundleLoader.h"

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One line with what start-up made of the screen, written once the Initializer has measured it
// (in the first frame), so a run's log shows the design size and the roots' scale it chose.
void LogScreenMetricsOnce(engine::Engine& engine) {
  auto hook = std::make_shared<int>(0);
  *hook = engine.AddHook(engine::Engine::Phase::Late, [&engine, hook] {
    engine::Node* root = engine.scene().FindRoot("L4_LayoutController");
    const float scale = root ? root->transform().localScale().x : 1.0f;
    std::ostringstream line;
    line << "Range Brush: screen " << engine::Device::ScreenWidth() << "x" << engine::Device::ScreenHeight()
         << ", base size " << L4::baseWidth() << "x" << L4::baseHeight() << ", root scale " << scale;
    engine::Log::Info(line.str());
    engine.RemoveHook(*hook);
  });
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
  std::filesystem::path dataDir = options.dataDir.empty() ? engine::SdlPlatform::DefaultDataFolder()
                                                          : std::filesystem::path(options.dataDir);
  auto store = engine::SqliteKeyValueStore::Open(dataDir);
  if (!store) {
    std::cerr << "rangebrush: " << store.error() << "\n";
    return 1;
  }
  engine.SetStore(std::move(*store));

  auto opened = engine::SdlBackend::Open(
      {.headless = options.headless, .width = options.width, .height = options.height});
  if (!opened) {
    std::cerr << "rangebrush: " << opened.error() << "\n";
    return 1;
  }
  auto backend = std::move(*opened);
  engine::Platform::Current().SetDataFolder(dataDir);
  engine::RenderSystem render(engine, backend->renderer(), &backend->text());

  RegisterAppComponents();
  // Downloaded asset bundles are cached beside the store, so a --data-dir run keeps them apart.
  L4_AssetBundleLoader::SetCacheFolder(dataDir / "bundles");
  if (!StartScene::Load()) {
    std::cerr << "rangebrush: cannot load the start scene " << StartScene::kPath << "\n";
    return 1;
  }
  LogScreenMetricsOnce(engine);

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
    return RangeCommand::Run({args.begin() + 1, args.end()}, engine::SdlPlatform::DefaultDataFolder(),
                             std::cin, std::cout, std::cerr);
  std::string error;
  auto options = CommandLine::Parse(args, &error);
  if (!options) {
    std::cerr << "rangebrush: " << error << "\n" << CommandLine::kUsage << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << CommandLine::HelpText();
    return 0;
  }
  return Run(*options);
}
