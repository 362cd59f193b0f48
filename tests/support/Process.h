#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A child process started with its output going to files, for tests that run programs.
class Process {
 public:
  // Starts argv[0] (looked up in PATH when it has no "/") with the current environment changed
  // by `env` (an empty value removes the variable).
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // Waits for the exit; the exit code, 128 + signal when killed, or nothing on timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  bool Running();
  void Signal(int signal);
  std::string Stdout() const;
  std::string Stderr() const;

  // Runs to the end and returns the exit code (-1 on timeout, after killing it).
  static int Run(const std::vector<std::string>& argv, std::string* out, std::string* err,
                 const std::map<std::string, std::string>& env = {});

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_;
  std::string outPath_;
  std::string errPath_;
};

// The full path of a program found in PATH, or "".
std::string FindProgram(const std::string& name);

}  // namespace testsupport
