#pragma once

// The built app, for the benchmarks that start it as a user's shell or script would.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef RB_APP_PATH
#error "the benchmark's CMakeLists compiles in RB_APP_PATH, the app built beside it"
#endif

extern char** environ;

namespace benchsupport {

// $RB_APP (another build of the app, to compare), else the app built beside the benchmark.
inline std::string AppPath() {
  if (const char* app = std::getenv("RB_APP"); app && *app) return app;
  return RB_APP_PATH;
}

// Starts argv (argv[0] a path) with its output thrown away and waits for it: the exit code, or
// -1 when it could not be started or did not exit by itself. posix_spawn, so that timing a run
// measures the program and not a copy of the benchmark's own memory.
inline int RunQuietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace benchsupport
