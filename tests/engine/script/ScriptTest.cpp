/*
 * Checks the script language that drives the engine with scripted pointer, key, paste and
 * screenshot steps, first the parser alone and then whole runs in a headless scene. The parser
 * tests compare the commands from Script::Parse, or the line and message of its error. The runner
 * tests build a ScriptWorld, whose Run parses the text and alternates ScriptRunner::BeforeFrame
 * with Engine::Step. Pointer events then go through the camera's ray cast to the Recorder
 * components, which write to one shared log stamped with the frame count. The expected logs
 * therefore rest on the fixed step of 1/60 s and on what each step costs in frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/KeyInput.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/PointerDownHandler.h"
#include "engine/input/PointerEnterHandler.h"
#include "engine/input/PointerUpHandler.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptRunner.h"

namespace engine {
namespace {

// The commands of a script the test expects to parse; none (and the test failed) when it does not.
std::vector<Script::Command> CommandsOf(std::string_view text) {
  Script::Error error{};
  auto script = Script::Parse(text, &error);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this function
  // has to return one. Callers get an empty list and must check its size before indexing.
  EXPECT_TRUE(script) << error.line << ": " << error.message;
  return script ? script->commands() : std::vector<Script::Command>{};
}

TEST(ScriptParseTest, ReadsEveryCommand) {
  const auto c = CommandsOf(
      "# a comment\n"
      "wait 3\n"
      "wait 0.5s   # trailing comment\n"
      "\n"
      "press A/ClickTarget\r\n"
      "move 10,-20.5\n"
      "release\n"
      "tap B\n"
      "drag A B C\n"
      "screenshot out.png\n"
      "quit\n");
  using K = Script::Kind;
  std::vector<K> kinds;
  for (auto& command : c) kinds.push_back(command.kind);
  // Compares the whole order at once and stops the test on a mismatch, so the indexing below stays
  // in range.
  ASSERT_EQ(kinds, (std::vector<K>{K::WaitFrames, K::WaitSeconds, K::Press, K::Move, K::Release, K::Tap,
                                   K::Drag, K::Screenshot, K::Quit}));
  EXPECT_EQ(c[0].amount, 3);
  EXPECT_EQ(c[1].amount, 0.5);
  EXPECT_EQ(c[2].line, 5);
  // This script line ends in \r\n; the carriage return must not become part of the node path.
  EXPECT_EQ(c[2].args, (std::vector<std::string>{"A/ClickTarget"}));
  EXPECT_EQ(c[6].args.size(), 3u);
}

TEST(ScriptParseTest, KeyChordsAndPasteTexts) {
  const auto c = CommandsOf(
      "key ctrl+shift+z\n"
      "key Escape  # closes the popup\n"
      "paste   Raise: AA,KK:0.5 # kept, '#' is text here  \n"
      "paste Raise: AA\\nCall: KK\\t\\\\x\n"
      "paste\n");
  using K = Script::Kind;
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].kind, K::Key);
  EXPECT_EQ(c[0].args, (std::vector<std::string>{"ctrl+shift+z"}));
  EXPECT_EQ(c[1].args, (std::vector<std::string>{"Escape"}));
  // For paste the rest of the line is text. The blanks around it are dropped, but '#' starts no
  // comment here, unlike in the key line above it.
  EXPECT_EQ(c[2].kind, K::Paste);
  EXPECT_EQ(c[2].args, (std::vector<std::string>{"Raise: AA,KK:0.5 # kept, '#' is text here"}));
  // The C++ literal doubles each backslash: the script holds \n, \t and \\, which become a
  // newline, a tab and one backslash.
  EXPECT_EQ(c[3].args, (std::vector<std::string>{"Raise: AA\nCall: KK\t\\x"}));
  // A bare paste yields one empty argument and not an empty list, so args[0] exists here too.
  EXPECT_EQ(c[4].args, (std::vector<std::string>{""}));
}

// Counts that are not a finite number within the limits are refused with a message that
// says which rule they break (a huge count once reached a conversion with no defined result).
TEST(ScriptParseTest, RefusesWaitsThatAreNotSensibleCounts) {
  // The rows separate two refusals. A count that reads as a number but is too big, inf included,
  // gets the limit of its unit; NaN, negatives and text that gives no usable number get the
  // general message. So 1e300s fits a double and meets the seconds limit, while 1e999 overflows a
  // double and is refused as no number. 9223372036854775808 is 2^63, one past the largest int64_t.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"wait 1e19", "wait is at most 1000000000 frames, not \"1e19\""},
      {"wait 9223372036854775808", "wait is at most 1000000000 frames, not \"9223372036854775808\""},
      {"wait 1000000001", "wait is at most 1000000000 frames, not \"1000000001\""},
      {"wait 1e300s", "wait is at most 10000000 seconds, not \"1e300s\""},
      {"wait inf", "wait is at most 1000000000 frames, not \"inf\""},
      {"wait infs", "wait is at most 10000000 seconds, not \"infs\""},
      {"wait nan", "wait needs a number of frames or seconds, not \"nan\""},
      {"wait nans", "wait needs a number of frames or seconds, not \"nans\""},
      {"wait -nan", "wait needs a number of frames or seconds, not \"-nan\""},
      {"wait -inf", "wait needs a number of frames or seconds, not \"-inf\""},
      {"wait -1s", "wait needs a number of frames or seconds, not \"-1s\""},
      {"wait 1e999", "wait needs a number of frames or seconds, not \"1e999\""},
      {"wait 2.5", "wait counts whole frames; write \"2.5s\" for seconds"},
      {"wait s", "wait needs a number of frames or seconds, not \"s\""},
  };
  for (const auto& c : cases) {
    Script::Error error{};
    EXPECT_FALSE(Script::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error.line, 1) << c.text;
    // The full text is compared, so a change of wording in the parser has to be made in the table
    // as well.
    EXPECT_EQ(error.message, c.message) << c.text;
  }
  // The limits themselves are accepted, and so are whole counts written with an exponent.
  for (const char* text : {"wait 1000000000", "wait 10000000s", "wait 1e3", "wait 0", "wait 0s"}) {
    Script::Error error{};
    EXPECT_TRUE(Script::Parse(text, &error)) << text << ": " << error.message;
  }
}

TEST(ScriptParseTest, NamesTheLineOfTheFirstBadCommand) {
  // Here message is a fragment looked up inside the error, so a row can name just the part that
  // matters to it.
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"wait 1\njump A\n", 2, "unknown command \"jump\""},
      {"wait\n", 1, "wait takes one count"},
      {"wait -1\n", 1, "wait needs a number"},
      {"wait 1.5\n", 1, "wait counts whole frames"},
      {"wait xs\n", 1, "wait needs a number"},
      {"\n\npress\n", 3, "press takes one target"},
      {"tap A B\n", 1, "tap takes one target"},
      {"drag A\n", 1, "drag takes two or more targets"},
      {"release now\n", 1, "release takes no arguments"},
      {"screenshot\n", 1, "screenshot takes one file name"},
      {"key\n", 1, "key takes one key chord"},
      {"key ctrl+z x\n", 1, "key takes one key chord"},
      {"key ctrl+\n", 1, "key needs a key chord such as ctrl+z, not \"ctrl+\""},
      {"key hyper+z\n", 1, "not \"hyper+z\""},
      {"wait 1\npaste a\\qb\n", 2, "paste knows the escapes"},
      {"paste ends in \\\n", 1, "lone \\"},
  };
  for (const auto& c : cases) {
    Script::Error error{};
    EXPECT_FALSE(Script::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " -> " << error.message;
  }
}

// Records what the pointer did to its node.
class Recorder : public ComponentT<Recorder>,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerEnterHandler {
 public:
  // The log is borrowed, not owned, and has to outlive the event calls; with the default null,
  // events are ignored.
  explicit Recorder(std::vector<std::string>* log = nullptr) : log_(log) {}
  void OnPointerDown(const PointerEventData&) override { Add("down"); }
  void OnPointerUp(const PointerEventData&) override { Add("up"); }
  void OnPointerEnter(const PointerEventData&) override { Add("enter"); }

 private:
  // Writes entries such as "down A @1". The name is that of the node holding the Recorder, the
  // cell, although the collider that the ray hits sits on its ClickTarget child.
  void Add(const char* what) {
    if (log_)
      log_->push_back(std::string(what) + " " + node().name() + " @" +
                      std::to_string(Engine::Current().frameCount));
  }
  std::vector<std::string>* log_;
};

// A headless engine with a camera that casts pointer rays, an event system and a row of
// three cells, as the app's scenes are set up.
class ScriptWorld {
 public:
  ScriptWorld() {
    auto opened = SdlBackend::Open({.headless = true, .width = 640, .height = 360});
    EXPECT_TRUE(opened) << opened.error();
    // A constructor cannot report failure by a return value, so render stays null and Run tests
    // for that.
    if (!opened) return;
    backend = std::move(*opened);
    render = std::make_unique<RenderSystem>(engine, backend->renderer(), &backend->text());
    Node* cameraNode = engine.scene().CreateRoot("Cameras")->AddChild("Default");
    cameraNode->transform().SetLocalPosition({0, 0, -100});
    cameraNode->AddComponent<Camera>();
    cameraNode->AddComponent<PhysicsRaycaster>();
    engine.scene().CreateRoot("EventSystem")->AddComponent<EventSystem>();
    Node* table = engine.scene().CreateRoot("Table");
    // Three 100-unit cells in a row at x = -200, 0, 200, and a second "B" elsewhere that makes
    // a bare "B" ambiguous.
    for (int i = 0; i < 3; ++i) {
      Node* cell = table->AddChild(std::string(1, char('A' + i)));
      cell->transform().SetLocalPosition({-200.0f + 200.0f * i, 0, 0});
      Node* target = cell->AddChild("ClickTarget");
      target->AddComponent<BoxCollider>()->SetSize({100, 100, 1});
      cell->AddComponent<Recorder>(&log);
    }
    // This B has no ClickTarget child, so "B" matches two nodes while "B/ClickTarget" still
    // matches one.
    engine.scene().CreateRoot("Other")->AddChild("B");
    Node* hidden = engine.scene().CreateRoot("Hidden");
    hidden->AddChild("C")->AddChild("ClickTarget");
    // Inactive nodes are not matched, so "C/ClickTarget" still means the cell in the table, and
    // "Hidden/C/ClickTarget" finds nothing.
    hidden->SetActive(false);
  }

  // Runs the script to its end (at most `frames` frames) the way the app's loop does.
  std::optional<Script::Error> Run(const std::string& text, int frames = 600) {
    Script::Error error{};
    auto script = Script::Parse(text, &error);
    EXPECT_TRUE(script) << error.message;
    if (!script || !render) return error;
    ScriptRunner runner(engine, *script);
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
      // Comes before Step so that the input it feeds in is handled in the frame about to run: a
      // press on the script's first line is logged at @1.
      runner.BeforeFrame();
      // BeforeFrame itself can request the quit when the script ends. Without this check one more
      // frame would run and the frame counts would be off by one.
      if (engine.quitRequested()) break;
      engine.Step(1.0 / 60);
    }
    // Holds after a failed step too: the failing scripts below also pass through here, and their
    // error comes back as the result.
    EXPECT_TRUE(runner.finished());
    return runner.failure();
  }

  // Members are destroyed in reverse order, so render goes before the backend, whose renderer and
  // text it was given, and before the engine.
  Engine engine;
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<RenderSystem> render;
  std::vector<std::string> log;
};

TEST(ScriptRunnerTest, TapAndDragGoThroughTheRayCastOneFrameEach) {
  ScriptWorld world;
  auto& log = world.log;
  auto failure = world.Run(
      "tap Table/A/ClickTarget\n"
      "wait 2\n"
      "drag A/ClickTarget B/ClickTarget 200,0\n");
  // The frames add up as tap 1 and 2, wait 3 and 4, drag press 5, one frame for each further
  // target, 6 and 7, and release 8. The plain coordinate 200,0 is the centre of C. The release is
  // reported to A, the pressed node, though the pointer is over C.
  ASSERT_FALSE(failure) << failure->line << ": " << failure->message;
  // The mouse keeps hovering A after the tap, so the drag's press brings no second enter.
  EXPECT_EQ(log, (std::vector<std::string>{"enter A @1", "down A @1", "up A @2", "down A @5", "enter B @6",
                                           "enter C @7", "up A @8"}));
}

TEST(ScriptRunnerTest, PressMoveReleaseAndTimedWaits) {
  ScriptWorld world;
  auto& log = world.log;
  auto failure = world.Run(
      "press C/ClickTarget\n"
      "wait 0.5s\n"
      "move -200,0\n"
      "release\n");
  ASSERT_FALSE(failure) << failure->message;
  // 0.5 s is 30 frames of 1/60 s: the move comes in frame 2 + 30, and its way from C to A
  // passes over B.
  EXPECT_EQ(log,
            (std::vector<std::string>{"enter C @1", "down C @1", "enter B @32", "enter A @32", "up C @33"}));
  // One frame for the press, 30 for the wait, one for the move and one for the release make 33.
  EXPECT_EQ(world.engine.frameCount, 33u) << "the script's end quits at once";
}

TEST(ScriptRunnerTest, FailingStepsReportTheirLine) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  } cases[] = {
      {"wait 1\ntap Nowhere\n", 2, "no active node matches \"Nowhere\""},
      {"press B\n", 1, "\"B\" is ambiguous: 2 active nodes match (Table/B, Other/B)"},
      {"wait 1\n\ndrag A/ClickTarget C/ClickTarget Hidden/C/ClickTarget\n", 3, "no active node matches"},
      {"screenshot /nonexistent-folder/shot.png\n", 1, "cannot write /nonexistent-folder/shot.png"},
  };
  for (const auto& c : cases) {
    // A fresh world for each case, destroyed before the next is built, so that no two engines
    // exist together and no input state carries over.
    ScriptWorld world;
    auto failure = world.Run(c.script);
    ASSERT_TRUE(failure) << c.script;
    EXPECT_EQ(failure->line, c.line) << c.script;
    EXPECT_NE(failure->message.find(c.message), std::string::npos) << failure->message;
  }
}

TEST(ScriptRunnerTest, KeysAndPastesReachTheKeyListenersOneFrameEach) {
  ScriptWorld world;
  std::vector<std::string> keys;
  KeyInput::AddKeyListener([&](const KeyEvent& event) {
    // Other kinds of key event are skipped, which leaves one log entry per chord.
    if (event.kind != KeyEvent::Down) return false;
    std::string line =
        KeyChord{event.key, event.modifiers}.ToString() + " @" + std::to_string(world.engine.frameCount);
    // A paste reads the clipboard when its chord arrives, as the editor does.
    if (event.Is(Platform::Current().pasteChord()))
      Platform::Current().ReadClipboard([&](Result<std::string> text) { line += " " + *text; });
    // The clipboard callback appends to the local line by reference, so the text has to arrive
    // before this push; the expected paste entry relies on that.
    keys.push_back(line);
    return true;
  });
  auto failure = world.Run(
      "key ctrl+shift+Z\n"
      "key 1\n"
      "paste AA,KK\\nCall: QQ\n"
      "key esc\n");
  ASSERT_FALSE(failure) << failure->line << ": " << failure->message;
  // Chords are logged in normal form: Z comes back as z and esc as escape. The paste step arrives
  // as a ctrl+v press with its text already on the clipboard.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"ctrl+shift+z @1", "1 @2", "ctrl+v @3 AA,KK\nCall: QQ", "escape @4"}));
}

TEST(ScriptRunnerTest, ScreenshotWritesTheNextDrawnFrameAndQuitStops) {
  ScriptWorld world;
  // The process id keeps test runs going on at the same time from sharing one file.
  auto path = std::filesystem::temp_directory_path() / ("rb_script_" + std::to_string(::getpid()) + ".png");
  auto failure = world.Run("screenshot " + path.string() + "\nquit\ntap A/ClickTarget\n");
  ASSERT_FALSE(failure) << failure->message;
  // The quit follows the screenshot directly, so the file shows that the pending frame was still
  // drawn and written.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 50u);
  std::filesystem::remove(path);
  EXPECT_TRUE(world.log.empty()) << "nothing runs after quit";
}

}  // namespace
}  // namespace engine
