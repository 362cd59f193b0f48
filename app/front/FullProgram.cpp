/*
 * Finds the full program relative to the running executable and replaces the process with it.
 */
#include "app/front/FullProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

fs::path FullProgram::Path() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  // From /opt/rb/bin/rangebrush this gives /opt/rb/libexec/rangebrush/rangebrush: normalising
  // drops `bin/..` by text alone, without touching the disk.
  return (self.parent_path() / ".." / "libexec" / "rangebrush" / "rangebrush").lexically_normal();
}

int FullProgram::Exec(char** argv) {
  const fs::path path = Path();
  if (path.empty()) {
    std::fputs("rangebrush: cannot find the program to hand this run to: /proc/self/exe cannot be read\n",
               stderr);
    return 1;
  }
  // Whatever the front wrote must be out before another program takes the streams over.
  std::fflush(stdout);
  ::execv(path.c_str(), argv);
  // Reached only when execv failed; errno is copied before later calls can change it.
  const int error = errno;
  std::fprintf(stderr, "rangebrush: cannot start %s: %s\n", path.c_str(), std::strerror(error));
  return 1;
}
