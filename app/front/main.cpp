// The command line users start (<prefix>/bin/rangebrush). It answers --help, --version, a bad
// command line and the range commands that draw nothing by itself, and hands every other run (the
// window, headless scripts, `range render`) to the full program unchanged (FullProgram). It links
// neither the window, font and sound stack nor the shared C++ runtime, and opens SQLite only when
// a range command reads the store, so that those runs start about as fast as a C program does.
// What it prints and the exit codes are the full program's own: both run the same code.
#include <cstdio>
#include <ext/stdio_sync_filebuf.h>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RangeCommand.h"
#include "app/front/FullProgram.h"
#include "engine/platform/DataFolder.h"

namespace {

// The range commands on the standard streams. The streams are made here, over C's own, rather
// than taken from <iostream>: its objects are set up at start-up by every program that includes
// it, which for --help would cost more than everything else the run does. These write through
// stdio as the standard streams do when synchronised with it, so the bytes and their order are
// the same.
int RunRange(const std::vector<std::string>& args) {
  __gnu_cxx::stdio_sync_filebuf<char> inBuffer(stdin), outBuffer(stdout), errBuffer(stderr);
  std::istream in(&inBuffer);
  std::ostream out(&outBuffer), err(&errBuffer);
  return RangeCommand::Run(args, engine::DataFolder::Default(), in, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == RangeCommand::kName) {
    const std::vector<std::string> rangeArgs(args.begin() + 1, args.end());
    if (!RangeCommand::Draws(rangeArgs)) return RunRange(rangeArgs);
  } else {
    std::string error;
    const auto options = CommandLine::Parse(args, &error);
    if (const std::optional<int> code = CommandLine::Answer(options, error)) return *code;
  }
  return FullProgram::Exec(argv);
}
