/*
 * Starts a child program with its output going to two temporary files, and keeps track of how it
 * ended. The constructor forks and execs. Running reaps the child without blocking and records its
 * code in exit_, and Wait polls Running until that happens or time runs out. Once exit_ is set, no
 * further wait or signal goes to the pid, which the system may by then have given to another
 * process.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

Process::Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
  static int counter = 0;
  std::string base = (std::filesystem::temp_directory_path() /
                      ("rb_proc_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                         .string();
  outPath_ = base + ".out";
  errPath_ = base + ".err";
  // A bare name is looked up in this process's PATH, not in one passed through env. If nothing is
  // found, execve fails on the empty path and the child exits with 127.
  std::string program = argv.at(0).find('/') == std::string::npos ? FindProgram(argv[0]) : argv[0];
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    if (!env.count(key)) envStrings.push_back(entry);
  }
  // An empty value removes the variable from the child's environment, since the inherited entry
  // was already dropped above.
  for (auto& [key, value] : env)
    if (!value.empty()) envStrings.push_back(key + "=" + value);
  // These arrays point into the strings of argv and envStrings, so neither may change before the
  // exec. They are built before the fork to keep allocation out of the child.
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(program.c_str(), args.data(), envp.data());
    ::_exit(127);
  }
}

Process::~Process() {
  if (started() && !exit_) {
    Signal(SIGKILL);
    Wait(std::chrono::seconds(5));
  }
  std::filesystem::remove(outPath_);
  std::filesystem::remove(errPath_);
}

bool Process::Running() {
  if (!started() || exit_) return false;
  int status = 0;
  pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    // A death by signal is reported the shell's way: SIGKILL, number 9, gives 137.
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    // A timeout leaves the child running, so the caller may wait again or signal it.
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return exit_;
}

void Process::Signal(int signal) {
  if (started() && !exit_) ::kill(pid_, signal);
}

std::string Process::Stdout() const { return ReadAll(outPath_); }
std::string Process::Stderr() const { return ReadAll(errPath_); }

int Process::Run(const std::vector<std::string>& argv, std::string* out, std::string* err,
                 const std::map<std::string, std::string>& env) {
  Process process(argv, env);
  auto code = process.Wait();
  if (out) *out = process.Stdout();
  if (err) *err = process.Stderr();
  // On a timeout the result is -1, and the destructor then kills the child.
  return code ? *code : -1;
}

}  // namespace testsupport
