#pragma once

#include <filesystem>

// The full program (the window, the headless scripts, `range render`), which the lean command
// line hands a run to. It is installed as <prefix>/libexec/rangebrush/rangebrush beside
// <prefix>/bin/rangebrush, and the build tree keeps the same layout (<build>/app/rangebrush and
// <build>/libexec/rangebrush/rangebrush), so it is found relative to the running program wherever
// the tree was unpacked.
class FullProgram {
 public:
  FullProgram() = delete;

  // Where the full program is, from the running program's own location; empty when that cannot
  // be read.
  static std::filesystem::path Path();

  // Replaces this process with the full program, with the same arguments (argv[0] included) and
  // environment, so it keeps the process id, the standard streams and the exit code the caller
  // waits for. Returns only when it cannot be started: 1, after a sentence on standard error.
  static int Exec(char** argv);
};
