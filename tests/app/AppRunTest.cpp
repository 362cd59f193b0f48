// Runs the built app the way a user or a CI job does: headless scripts, exit codes, messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Process;

class AppRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* app = std::getenv("RB_APP");
    ASSERT_TRUE(app && std::filesystem::exists(app)) << "RB_APP must name the built app";
    app_ = app;
    dir_ = testsupport::MakeTempDir("rb_app_test_");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string WriteScript(const std::string& text) {
    std::string path = dir_ + "/script.txt";
    std::ofstream(path) << text;
    return path;
  }
  int Run(std::vector<std::string> args, std::string* out, std::string* err,
          const std::map<std::string, std::string>& env = {}) {
    args.insert(args.begin(), app_);
    return Process::Run(args, out, err, env);
  }

  std::string app_;
  std::string dir_;
};

// What the start scene holds is the system's business; these runs only rely on the command
// line, the script runner and the backend.
TEST_F(AppRunTest, HeadlessScriptRunsToItsEndAndTakesAScreenshot) {
  std::string shot = dir_ + "/shot.png";
  std::string script =
      WriteScript("wait 2\ntap 0,0\ndrag -100,0 0,0 100,0\nwait 0.25s\nscreenshot " + shot + "\n");
  std::string out, err;
  int code = Run(
      {"--headless", "--fixed-step", "--size", "640x360", "--data-dir", dir_ + "/data", "--script", script},
      &out, &err);
  EXPECT_EQ(code, 0) << err;
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/data/prefs.sqlite3"));
}

TEST_F(AppRunTest, FailingStepPrintsItsLineAndExitsOne) {
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"wait 1\ntap NoSuchCell\n", "script:2: no active node matches \"NoSuchCell\""},
      {"wait 1\nwait 1\nhop\n", "script:3: unknown command \"hop\""},
  };
  for (const auto& c : cases) {
    std::string out, err;
    int code =
        Run({"--headless", "--fixed-step", "--data-dir", dir_ + "/data", "--script", WriteScript(c.script)},
            &out, &err);
    EXPECT_EQ(code, 1) << c.script;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST_F(AppRunTest, ExitCodesForTheCommandLineAndStartUpFailures) {
  std::string out, err;
  EXPECT_EQ(Run({"--bogus"}, &out, &err), 2);
  EXPECT_NE(err.find("unknown argument \"--bogus\""), std::string::npos) << err;
  EXPECT_NE(err.find("usage: rangebrush"), std::string::npos) << err;

  EXPECT_EQ(Run({"--help"}, &out, &err), 0);
  EXPECT_NE(out.find("usage: rangebrush"), std::string::npos);
  EXPECT_NE(out.find("--fixed-step"), std::string::npos);

  EXPECT_EQ(Run({"--headless", "--script", dir_ + "/missing.txt", "--data-dir", dir_}, &out, &err), 1);
  EXPECT_NE(err.find("cannot read the script"), std::string::npos) << err;

  // A data folder that cannot be made (a file is in the way): the store's reason, exit 1.
  std::ofstream(dir_ + "/file") << "x";
  EXPECT_EQ(
      Run({"--headless", "--data-dir", dir_ + "/file/sub", "--script", WriteScript("quit\n")}, &out, &err),
      1);
  EXPECT_NE(err.find("rangebrush: "), std::string::npos) << err;

  // Without a display and without --headless the app refuses to run invisibly.
  EXPECT_EQ(Run({"--data-dir", dir_ + "/data", "--script", WriteScript("quit\n")}, &out, &err,
                {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}),
            1);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
}

}  // namespace
