// The built app in a real window on a private X server: xdotool presses on the first cell of a
// chart row, drags across the whole row in small steps (and, as a flick, in two jumps) and lets
// go, as a hand on a mouse would;
// the window is then closed and the store the app left behind must hold that row painted with
// the tool's opening mix and every other hand untouched. Needs Xvfb and xdotool, but no window
// manager and no display server running beforehand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Resources.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/UserData.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::PrivateDisplay;
using testsupport::Process;
using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The grid rule of the chart: each column 85 units to the right of the last, each row 43 below.
constexpr float kColumnStep = 85.0f;
constexpr float kRowStep = 43.0f;
// The row the hand drags across: offsuit hands, the pair 88 and suited hands, in this order.
constexpr int kRow = 6;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

struct Pixel {
  int x;
  int y;
};

// Where the centre of a cell's hit area lies in the window, worked out from the editor's
// template: the template cell's "ClickTarget" is where the first clone goes and the grid rule
// places the others. The camera shows 720 units of height centred on the origin with y up, and
// on a 16:9 window the interface's roots keep scale 1, so one unit is one pixel here.
class ChartGeometry {
 public:
  bool Load(std::string* error) {
    engine::Engine engine;
    engine::Log::SetStderrEnabled(false);
    RegisterAppComponents();
    auto layout = engine::Resources::LoadNodeTemplate("Layout/Title/Layout_Title");
    engine::Log::SetStderrEnabled(true);
    if (!layout) {
      *error = "cannot load the editor template Layout/Title/Layout_Title";
      return false;
    }
    const engine::Node* target = layout->root()->Find("Table/Base/ClickTarget");
    const auto* box = target ? target->GetComponent<engine::BoxCollider>() : nullptr;
    if (!box) {
      *error = "the template cell has no Table/Base/ClickTarget with a box collider";
      return false;
    }
    const engine::Vec3 centre = target->transform().world().MultiplyPoint(box->center());
    firstX_ = centre.x;
    firstY_ = centre.y;
    return true;
  }

  // The window pixel of a design point (x, y).
  static Pixel ToPixel(float x, float y) {
    const float scale = float(kHeight) / 720.0f;
    return {int(std::lround(float(kWidth) / 2 + x * scale)),
            int(std::lround(float(kHeight) / 2 - y * scale))};
  }
  Pixel Cell(int row, int column) const {
    return ToPixel(firstX_ + kColumnStep * float(column), firstY_ - kRowStep * float(row));
  }

 private:
  float firstX_ = 0;
  float firstY_ = 0;
};

// What the store's journal looks like from outside while the app runs: the app holds the SQLite
// file alone (its WAL index is in its own memory), so no other connection can read it then, but
// every save it makes appends to the journal beside it. {0, 0} while there is no journal.
std::pair<uintmax_t, std::filesystem::file_time_type> JournalState(const std::string& dataDir) {
  std::error_code ec;
  const std::filesystem::path journal = dataDir + "/prefs.sqlite3-wal";
  const uintmax_t size = std::filesystem::file_size(journal, ec);
  if (ec) return {0, {}};
  return {size, std::filesystem::last_write_time(journal, ec)};
}

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = testsupport::FindProgram("Xvfb");
    xdotool_ = testsupport::FindProgram("xdotool");
    if (xvfb_.empty() || xdotool_.empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const char* app = std::getenv("RB_APP");
    ASSERT_TRUE(app && std::filesystem::exists(app)) << "RB_APP must name the built app";
    app_ = app;
    dir_ = testsupport::MakeTempDir("rb_app_test_");
    ASSERT_FALSE(dir_.empty());
    dataDir_ = dir_ + "/data";
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Presses on the first cell of the row, moves to the last cell's centre in `steps` equal
  // moves, lets go there, closes the app and checks what the store holds.
  void DragRowAndCheckTheStore(int steps);

  std::string xvfb_, xdotool_, app_, dir_, dataDir_;
};

void RealWindowTest::DragRowAndCheckTheStore(int steps) {
  ChartGeometry chart;
  std::string error;
  ASSERT_TRUE(chart.Load(&error)) << error;

  PrivateDisplay display;
  ASSERT_TRUE(display.started()) << "could not start Xvfb";
  // The app must find only the private display, whatever the environment of the test run.
  std::map<std::string, std::string> env{
      {"DISPLAY", display.name()}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""},
      {"LANG", "en_US.UTF-8"},     {"LANGUAGE", ""},        {"LC_ALL", ""},
      {"LC_MESSAGES", ""}};
#if defined(__SANITIZE_ADDRESS__)
  // SDL loads and partly unloads the X and GL driver libraries of the window; what they keep
  // until exit cannot be attributed to a module that a suppression could name. The app's own
  // code runs leak-checked in the headless end-to-end runs.
  env["ASAN_OPTIONS"] = "detect_leaks=0";
#endif
  Process app({app_, "--data-dir", dataDir_, "--size", "1280x720"}, env);
  ASSERT_TRUE(app.started());

  Process search({xdotool_, "search", "--sync", "--name", "Range Brush"}, env);
  const auto found = search.Wait(30s);
  ASSERT_EQ(found, std::optional<int>(0)) << "no window named Range Brush appeared\n" << app.Stderr();
  std::string window;
  std::istringstream(search.Stdout()) >> window;
  ASSERT_FALSE(window.empty());
  // The desktop entry's StartupWMClass names the window's class, so the desktop's window list
  // puts the window under the menu entry's name and icon.
  std::string wmClass;
  {
    std::ifstream entry(RB_DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);)
      if (line.rfind("StartupWMClass=", 0) == 0) wmClass = line.substr(std::string("StartupWMClass=").size());
  }
  ASSERT_FALSE(wmClass.empty()) << RB_DESKTOP_ENTRY << " has no StartupWMClass";
  Process byClass({xdotool_, "search", "--class", "^" + wmClass + "$"}, env);
  ASSERT_EQ(byClass.Wait(10s), std::optional<int>(0)) << "no window of class " << wmClass;
  EXPECT_NE(byClass.Stdout().find(window), std::string::npos) << "the window's class is not " << wmClass;

  // The editor saves slot 1 when it opens on an empty store; after that only its fade-in is left.
  ASSERT_TRUE(WaitFor([&] { return JournalState(dataDir_).first > 0 || !app.Running(); }, 30s))
      << "the editor did not open\n"
      << app.Stderr();
  ASSERT_TRUE(app.Running()) << app.Stderr();
  std::this_thread::sleep_for(1s);

  // Press on the first cell's centre, move in equal steps to the last cell's centre, and let go
  // there.
  const Pixel first = chart.Cell(kRow, 0);
  const Pixel last = chart.Cell(kRow, HandChart::kRows - 1);
  std::vector<std::string> hand{xdotool_};
  auto moveTo = [&](int x, int y) {
    for (std::string word : {"mousemove", "--window", window.c_str(), "--sync"}) hand.push_back(word);
    hand.push_back(std::to_string(x));
    hand.push_back(std::to_string(y));
  };
  moveTo(first.x, first.y);
  // On its way to the first cell the pointer passed over the row's other cells, whose enter
  // guards then hold for three frames; a hand rests a moment before it presses.
  hand.push_back("sleep");
  hand.push_back("0.2");
  hand.push_back("mousedown");
  hand.push_back("1");
  for (int k = 1; k <= steps; ++k)
    moveTo(first.x + int(std::lround(double(last.x - first.x) * k / steps)), first.y);
  hand.push_back("mouseup");
  hand.push_back("1");
  const auto beforeStroke = JournalState(dataDir_);
  Process drag(hand, env);
  ASSERT_EQ(drag.Wait(30s), std::optional<int>(0)) << drag.Stderr();

  // The release saves the slot; once the journal shows the save, the window is closed the way a
  // session manager would ask, and the app must end cleanly.
  WaitFor([&] { return JournalState(dataDir_) != beforeStroke || !app.Running(); }, 10s);
  app.Signal(SIGTERM);
  ASSERT_EQ(app.Wait(20s), std::optional<int>(0)) << app.Stderr();

  engine::Engine engine;
  auto store = engine::SqliteKeyValueStore::Open(dataDir_);
  ASSERT_TRUE(store) << store.error();
  engine.SetStore(std::move(*store));
  const auto range = UserData::LoadRangeData(engine.store(), 1);
  const auto flags = UserData::LoadOutOfRangeData(engine.store(), 1);
  ASSERT_TRUE(range && flags);
  ASSERT_EQ(range->size(), 169u);
  std::set<std::string> painted;
  for (int column = 0; column < HandChart::kRows; ++column)
    painted.insert(std::string(HandChart::handList()[kRow][column]));
  for (const auto& [hand, combos] : *range) {
    SCOPED_TRACE(hand);
    const bool inRow = painted.count(hand) != 0;
    ASSERT_EQ(combos.size(), size_t(HandChart::ComboCount(HandChart::HandType(hand))));
    for (const auto& [combo, mix] : combos) {
      EXPECT_EQ(*mix.Find("Raise"), inRow ? 1.0f : 0.0f) << "combo " << combo;
      EXPECT_EQ(*mix.Find("Call"), 0.0f) << "combo " << combo;
      EXPECT_EQ(*mix.Find("Fold"), inRow ? 0.0f : 1.0f) << "combo " << combo;
    }
    EXPECT_FALSE(*flags->Find(hand));
  }
}

// In steps of a tenth of a cell, as a slow hand moves.
TEST_F(RealWindowTest, AMouseDragAcrossAChartRowPaintsThatRowAndTheStoreKeepsIt) {
  DragRowAndCheckTheStore(10 * (HandChart::kRows - 1));
}

// A flick: the mouse reports only the middle of the row and its end, yet every cell it passed
// over is painted.
TEST_F(RealWindowTest, AFlickAcrossARowInTwoJumpsPaintsEveryCellItPasses) { DragRowAndCheckTheStore(2); }

// Without a font that has the interface's Japanese glyphs the app cannot draw its screens, so
// it ends with the reason and a failed exit, headless before anything is shown and in a window
// as soon as the font, looked for once the first frame is shown, turns out to be missing.
TEST_F(RealWindowTest, WithoutAJapaneseFontTheAppEndsWithTheReason) {
  const std::string config = dir_ + "/fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  PrivateDisplay display;
  ASSERT_TRUE(display.started()) << "could not start Xvfb";
  for (const bool headless : {false, true}) {
    std::map<std::string, std::string> env{{"DISPLAY", display.name()},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"SDL_VIDEODRIVER", ""},
                                           {"FONTCONFIG_FILE", config},
                                           {"FONTCONFIG_PATH", dir_}};
#if defined(__SANITIZE_ADDRESS__)
    env["ASAN_OPTIONS"] = "detect_leaks=0";
#endif
    std::vector<std::string> argv{app_, "--data-dir", dataDir_, "--size", "1280x720"};
    if (headless) argv.push_back("--headless");
    Process app(argv, env);
    ASSERT_TRUE(app.started());
    EXPECT_EQ(app.Wait(30s), std::optional<int>(1)) << (headless ? "headless" : "window") << "\n"
                                                    << app.Stderr();
    EXPECT_NE(app.Stderr().find("no font with Japanese glyphs"), std::string::npos)
        << (headless ? "headless" : "window") << "\n"
        << app.Stderr();
  }
}

}  // namespace
