/*
 * Starts a program in a forked child with stdout and stderr sent to files in a temporary folder,
 * while the parent polls for its end until a deadline. The files are read back only once the child
 * has been reaped, and then the folder goes.
 */
#include "tests/flows/AppProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A file that is missing or empty gives "".
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string AppProcess::MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rb_flow_XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer.
  char* made = ::mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

AppProcess::Result AppProcess::Run(const std::vector<std::string>& argv,
                                   const std::map<std::string, std::string>& env, int timeoutSeconds) {
  Result result;
  const std::string dir = MakeTempDir();
  if (dir.empty() || argv.empty()) return result;
  // With files instead of pipes, a child that prints a lot can't block on a full pipe while the
  // parent only polls.
  const std::string outPath = dir + "/out";
  const std::string errPath = dir + "/err";

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe work would be strictly allowed here; the test process has no
    // other threads at this point, so the plain calls below are safe in practice.
    for (const auto& [name, value] : env) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (pid < 0) return result;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 at once while the child still runs, which lets the loop check the
    // deadline.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Exit code 3 gives 3; a child killed by SIGKILL (9) at the deadline gives 137.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadAll(outPath);
  result.err = ReadAll(errPath);
  std::filesystem::remove_all(dir);
  return result;
}
