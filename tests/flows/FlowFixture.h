#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/UserData.h"
#include "tests/support/PngFile.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

// Runs the built app headless on an input script with its own data folder, then opens the
// store it left behind. Every run gets a fresh temporary folder unless it names one, so a
// test can also start the app a second time on the same data.
// How one run of the app is started: its screen size and the device language (as LANG).
struct FlowOptions {
  std::string size = "1280x720";
  std::string lang = "en_US.UTF-8";
  // Added to the command line after the usual options (such as "--seed", "7").
  std::vector<std::string> extraArgs = {};
};

class FlowFixture : public ::testing::Test {
 public:
  // The script's first line: frames until the editor is on screen and the fade-in is over.
  inline static const std::string kOpen = "wait 40";
  // A chart cell's hit area, as a script names it.
  static std::string Cell(const std::string& hand) { return "Table/Parent/" + hand + "/ClickTarget"; }

  // How one run ended: the exit code (128 + the signal when killed; -1 when it could not start
  // or was killed after the time limit) and what it wrote.
  struct Result {
    int code = -1;
    std::string out;
    std::string err;
  };

  void SetUp() override {
    const char* app = std::getenv("RB_APP");
    ASSERT_TRUE(app && std::filesystem::exists(app)) << "RB_APP must name the built app";
    app_ = app;
    dir_ = testsupport::MakeTempDir("rb_flow_");
    ASSERT_FALSE(dir_.empty());
    dataDir = dir_ + "/data";
  }
  void TearDown() override {
    store_ = nullptr;
    engine_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // The script's lines are joined with line feeds. A run that fails is reported with its
  // output, so a broken step names its line.
  Result Run(const std::vector<std::string>& lines, const FlowOptions& options = FlowOptions{}) {
    CloseStore();
    std::string script;
    for (const std::string& line : lines) script += line + "\n";
    const std::string path = dir_ + "/script" + std::to_string(runs_++) + ".txt";
    std::ofstream(path) << script;
    // The device language comes from LANG; the other locale variables would take precedence.
    const std::map<std::string, std::string> env = {
        {"LANG", options.lang}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
    Result result;
    std::vector<std::string> args = {app_,         "--headless", "--fixed-step", "--size", options.size,
                                     "--data-dir", dataDir,      "--script",     path};
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    result.code = testsupport::Process::Run(args, &result.out, &result.err, env);
    EXPECT_EQ(result.code, 0) << result.err;
    return result;
  }

  // The store the last run left, opened in an engine of the test's own so that UserData reads
  // it exactly as the app does.
  engine::KeyValueStore& Store() {
    if (!store_) {
      engine_ = std::make_unique<engine::Engine>();
      auto opened = engine::SqliteKeyValueStore::Open(dataDir);
      EXPECT_TRUE(opened) << (opened ? "" : opened.error());
      if (opened) {
        store_ = opened->get();
        engine_->SetStore(std::move(*opened));
      }
    }
    return *store_;
  }
  std::string Stored(const std::string& key) { return Store().GetString(key, ""); }
  // Lets go of the store, as the app must have the folder to itself.
  void CloseStore() {
    store_ = nullptr;
    engine_.reset();
  }
  RangeParams Range(int slot) {
    Store();
    auto range = UserData::LoadRangeData(Store(), slot);
    EXPECT_TRUE(range) << "slot " << slot << " holds no range";
    return range ? *range : RangeParams{};
  }
  OutOfRangeMap Flags(int slot) {
    Store();
    auto flags = UserData::LoadOutOfRangeData(Store(), slot);
    EXPECT_TRUE(flags) << "slot " << slot << " holds no flags";
    return flags ? *flags : OutOfRangeMap{};
  }

  static float Value(const RangeParams& range, const std::string& hand, int combo, const char* action) {
    const ComboParams* combos = range.Find(hand);
    const ActionMix* mix = combos ? combos->Find(combo) : nullptr;
    const float* value = mix ? mix->Find(action) : nullptr;
    return value ? *value : -1.0f;
  }
  // Whether every combo of the hand holds exactly this mix.
  static bool HandIs(const RangeParams& range, const std::string& hand, float raise, float call, float fold) {
    const ComboParams* combos = range.Find(hand);
    if (!combos) return false;
    for (const auto& [combo, mix] : *combos)
      if (*mix.Find("Raise") != raise || *mix.Find("Call") != call || *mix.Find("Fold") != fold) return false;
    return true;
  }

  // The folder for the screenshots this test run keeps: "screens" in the working directory,
  // which ctest sets to the test's build folder.
  static std::string ScreenPath(const std::string& name) {
    std::filesystem::create_directories("screens");
    return (std::filesystem::current_path() / "screens" / name).string();
  }

  struct Picture {
    int width = 0;
    int height = 0;
    size_t colours = 0;
    double meanLuma = 0;  // 0 (black) to 255 (white), over all pixels
  };
  static std::optional<Picture> Look(const std::string& file) {
    auto image = testsupport::ReadPng(file);
    if (!image) return std::nullopt;
    std::set<uint32_t> colours;
    double luma = 0;
    const auto& px = (*image)->rgba;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
      colours.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
      luma += 0.299 * px[i] + 0.587 * px[i + 1] + 0.114 * px[i + 2];
    }
    const size_t pixels = px.size() / 4;
    return Picture{(*image)->width, (*image)->height, colours.size(), pixels ? luma / double(pixels) : 0};
  }

  std::string dataDir;

 private:
  std::string app_;
  std::string dir_;
  int runs_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  engine::KeyValueStore* store_ = nullptr;
};
