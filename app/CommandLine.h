#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The app's command line:
//   rangebrush [--data-dir DIR] [--size WxH] [--headless] [--script FILE] [--fixed-step] [--seed N]
//   rangebrush --help | --version
struct CommandLine {
  std::string dataDir;  // empty: the per-user data folder
  int width = 1280;
  int height = 720;
  bool headless = false;
  std::string scriptFile;  // empty: no script
  bool fixedStep = false;
  // The drill's deals come from this seed, so a run can be repeated; none: a fresh one.
  std::optional<uint64_t> seed;
  bool help = false;
  bool version = false;

  static constexpr const char* kUsage =
      "usage: rangebrush [--data-dir DIR] [--size WxH] [--headless] [--script FILE] [--fixed-step] [--seed "
      "N]";
  static const char* HelpText();

  // The options, or nothing with a sentence about the first bad argument in *error.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string* error);

  // The runs the command line answers by itself, for both programs that take it: a bad one
  // (nothing in `options`: the sentence `error` and the usage on standard error, exit code 2),
  // --help and --version (on standard output, 0). Nothing for a run that goes on. It writes
  // through C's streams, which the lean command line uses instead of <iostream>.
  static std::optional<int> Answer(const std::optional<CommandLine>& options, const std::string& error);
};
