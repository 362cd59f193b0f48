#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class KeyValueStore;
}  // namespace engine

// `rangebrush range ...`: the range slots from the command line, on the same data folder as the
// app. Subcommands and options (options in any order):
//   range export --slot N [--action raise|call|fold] [--compact]
//   range import --slot N [--raise TEXT] [--call TEXT] [--out-of-range TEXT] [-]
//   range stats  --slot N
//   range render --slot N FILE.png [--size WxH]
//   range equity (--slot N [--action A] | --text TEXT) (--vs M [--vs-action A] | --vs-text TEXT) [--hands]
// each with [--data-dir DIR]. Only import writes, as one store transaction; render draws the
// editor on a copy of the slots in memory, so it never changes them.
class RangeCommand {
 public:
  RangeCommand() = delete;

  // The first argument that selects this command.
  static constexpr const char* kName = "range";

  // Exit codes.
  static constexpr int kExitOk = 0;
  static constexpr int kExitFailed = 1;  // the store or a file could not be read or written
  static constexpr int kExitUsage = 2;   // bad command line
  static constexpr int kExitInUse = 3;   // a running app holds the data folder
  // A range text does not read, a mix adds up to more than 1, or equity has no pair of combos.
  static constexpr int kExitBadText = 4;

  static constexpr const char* kUsage =
      "usage: rangebrush range export|import|stats|render|equity --slot N ... (rangebrush range --help)";
  static const char* HelpText();

  // What render asks the program that draws for: the editor on `slots` (a copy in memory of the
  // stored slots and language) showing `slot`, drawn at width x height into `file`. The drawing
  // returns the exit code and writes its messages to `err`.
  struct Drawing {
    int slot = 0;
    std::string file;
    int width = 0;
    int height = 0;
  };
  using DrawFunction = int (*)(std::unique_ptr<engine::KeyValueStore> slots, const Drawing& drawing,
                               std::ostream& err);

  // Whether the arguments after "range" make a well-formed command that draws (render): the
  // command line without a window hands those to the program that has one.
  static bool Draws(const std::vector<std::string>& args);

  // Runs the command given the arguments after "range"; `defaultDataDir` serves when there is no
  // --data-dir. Texts for "-" come from `in`; results go to `out`, messages to `err`. render
  // draws through `draw` (RangeRender::Draw in the program that links the window stack); without
  // one it fails.
  static int Run(const std::vector<std::string>& args, const std::filesystem::path& defaultDataDir,
                 std::istream& in, std::ostream& out, std::ostream& err, DrawFunction draw = nullptr);
};
