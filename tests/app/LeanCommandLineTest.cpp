// The command-line runs that draw nothing start lean: `--help`, `--version` and the range commands
// that read and write slots are answered by the command itself, which links neither the window,
// font and sound libraries nor the shared C++ runtime (and the JSON library that needs it), and
// opens SQLite only when it reads the store. Every other run is handed to the full program. The
// dynamic loader's own trace (LD_DEBUG=libs) says which libraries a run looked for, including
// those opened while it ran and those of the program it handed the run to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Process;

// What a run that draws must load and one that does not must never touch.
const char* const kDrawingLibraries[] = {"libSDL2-2.0",   "libSDL2_ttf", "libSDL2_mixer",
                                         "libfontconfig", "libpng16",    "libcurl",
                                         "libX11",        "libstdc++",   "libsimdjson"};

// The libraries named in the loader's trace ("find library=NAME"), in the order it looked. Unused in
// the sanitised build, whose runtimes bring in libraries of their own.
[[maybe_unused]] std::vector<std::string> LibrariesLookedFor(const std::string& trace) {
  static const std::regex kFind("find library=([^ ]+) ");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(trace.begin(), trace.end(), kFind); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

class LeanCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* app = std::getenv("RB_APP");
    ASSERT_TRUE(app && std::filesystem::exists(app)) << "RB_APP must name the built app";
    app_ = app;
  }
  // The run's exit code; the libraries the loader looked for go to *libraries.
  int Traced(std::vector<std::string> args, std::string* libraries, std::string* out = nullptr) {
    args.insert(args.begin(), app_);
    std::string ignored;
    return Process::Run(args, out ? out : &ignored, libraries, {{"LD_DEBUG", "libs"}});
  }
  std::string app_;
  testsupport::TempDir dir_{"rb_lean_"};
};

TEST_F(LeanCommandLineTest, RunsThatDrawNothingLoadNoWindowFontOrSoundLibrary) {
  const std::string data = (dir_.path() / "data").string();
  const std::vector<std::vector<std::string>> runs = {
      {"--help"},
      {"--version"},
      {"range", "--help"},
      {"range", "import", "--slot", "1", "--raise", "AA,KK:0.5", "--data-dir", data},
      {"range", "export", "--slot", "1", "--data-dir", data},
      {"range", "stats", "--slot", "1", "--data-dir", data},
      {"range", "stats", "--slot", "9", "--data-dir", data},  // refused: the usage path
  };
  for (const auto& args : runs) {
    std::string joined;
    for (const auto& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    std::string libraries;
    const int code = Traced(args, &libraries);
    EXPECT_TRUE(code == 0 || code == 2) << libraries;
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << "the loader's trace is missing";
    for (const char* heavy : kDrawingLibraries) {
#ifdef RB_SANITIZED
      if (std::string_view(heavy) == "libstdc++") continue;
#endif
      EXPECT_EQ(libraries.find(heavy), std::string::npos) << heavy;
    }
    // Only the runs that read the store open SQLite. The others look for the C library alone: the
    // C++ runtime and the few maths functions the command calls are linked in, as loading libm
    // for them would cost a tenth of --help.
    if (args[0] != "range" || args[1] == "--help") {
      EXPECT_EQ(libraries.find("libsqlite3"), std::string::npos);
#ifndef RB_SANITIZED
      EXPECT_EQ(LibrariesLookedFor(libraries), std::vector<std::string>{"libc.so.6"}) << libraries;
#endif
    }
  }
}

// The other side, so that the trace is known to see libraries opened while the program runs:
// drawing the chart brings SDL and the font stack in.
TEST_F(LeanCommandLineTest, DrawingTheChartLoadsSdlAndItsFonts) {
  std::string libraries;
  const std::string shot = (dir_.path() / "chart.png").string();
  ASSERT_EQ(Traced({"range", "render", "--slot", "1", shot, "--size", "640x360", "--data-dir",
                    (dir_.path() / "data").string()},
                   &libraries),
            0);
  EXPECT_NE(libraries.find("libSDL2-2.0"), std::string::npos);
  EXPECT_NE(libraries.find("libSDL2_ttf"), std::string::npos);
  EXPECT_NE(libraries.find("libpng16"), std::string::npos);
}

// Runs handed to the full program keep what the user gave: the arguments, the environment, the
// standard streams and the exit code. A headless script that fails shows all of them: its
// message names the failing line, and the store is opened in the data folder the environment
// names.
TEST_F(LeanCommandLineTest, RunsHandedOnKeepTheirArgumentsEnvironmentStreamsAndExitCode) {
  const std::string script = (dir_.path() / "fail.txt").string();
  {
    std::ofstream out(script);
    out << "wait 1\ntap NoSuchNode\n";
  }
  std::string out, err;
  const int code = Process::Run({app_, "--headless", "--fixed-step", "--size", "320x180", "--script", script},
                                &out, &err, {{"XDG_DATA_HOME", (dir_.path() / "xdg").string()}});
  EXPECT_EQ(code, 1) << err;
  EXPECT_NE(err.find("script:2: "), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "xdg" / "rangebrush" / "prefs.sqlite3"));
}

// The command alone, without the full program beside it (a copy taken out of its tree): what it
// answers itself still works, and a run it would hand on fails with a sentence naming where it
// looked, not with a crash or silence.
TEST_F(LeanCommandLineTest, WithoutTheFullProgramItAnswersWhatItCanAndSaysWhatIsMissing) {
  const std::filesystem::path bin = dir_.path() / "alone" / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(app_, bin / "rangebrush");
  const std::string alone = (bin / "rangebrush").string();
  std::string out, err;
  EXPECT_EQ(Process::Run({alone, "--version"}, &out, &err), 0) << err;
  EXPECT_EQ(
      Process::Run({alone, "range", "stats", "--slot", "1", "--data-dir", (dir_.path() / "data").string()},
                   &out, &err),
      0)
      << err;
  EXPECT_EQ(Process::Run({alone, "--headless"}, &out, &err), 1);
  // Where it looked: beside the folder it runs from, as the kernel names that folder.
  const std::filesystem::path expected =
      (std::filesystem::canonical(bin) / ".." / "libexec" / "rangebrush" / "rangebrush").lexically_normal();
  EXPECT_NE(err.find("rangebrush: cannot start " + expected.string() + ": "), std::string::npos) << err;
}

TEST_F(LeanCommandLineTest, VersionNamesTheProjectVersion) {
  std::string out, err;
  ASSERT_EQ(Process::Run({app_, "--version"}, &out, &err), 0) << err;
  // "rangebrush 1.0.0", with the commit in a checkout: "rangebrush 1.0.0 (git 6ddb95f-dirty)".
  EXPECT_TRUE(std::regex_match(out, std::regex("rangebrush " RB_PROJECT_VERSION "( \\(git [^ ()]+\\))?\n")))
      << out;
}

}  // namespace
