#pragma once

// Faults from outside the app for tests of the store and of the app on it: another program
// holding the store's write lock, a small disk that fills up, and a child process to run a test
// body in (a mount namespace of its own, a process of its own as a second copy would be).
#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

// Runs sql on a connection of its own, as another program would; "" or SQLite's error.
inline std::string Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string text = message != nullptr ? message : "error";
  sqlite3_free(message);
  return text;
}

// Runs body in a child process; the child writes what went wrong (or nothing) to a pipe and the
// parent gives it back. "skip: ..." when the child could not set itself up.
inline std::string InChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(pipeFds[0]);
    const std::string result = body();
    (void)!write(pipeFds[1], result.data(), result.size());
    _exit(0);
  }
  close(pipeFds[1]);
  std::string result;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    result += " (child ended with status " + std::to_string(status) + ")";
  return result;
}

// A child process that takes hold of something (the store, its write lock) and keeps it until
// the parent lets go, as another program would. `body` runs in the child and calls hold(ok)
// once it holds it (ok false when it could not); hold returns when the parent calls Release()
// or goes away. The child exits with what body returns.
class ChildHolding {
 public:
  using Hold = std::function<void(bool ok)>;

  explicit ChildHolding(const std::function<int(const Hold& hold)>& body) {
    int ready[2];
    if (pipe(ready) != 0) return;
    if (pipe(release_) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release_[1]);
      const int code = body([&](bool ok) {
        const char status = ok ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        char unused;
        (void)!read(release_[0], &unused, 1);
      });
      _exit(code);
    }
    close(ready[1]);
    close(release_[0]);
    if (pid_ < 0) close(release_[1]);
    char status = 0;
    // A child that ends without calling hold closes its end: the read returns nothing.
    holding_ = pid_ > 0 && read(ready[0], &status, 1) == 1 && status == 'y';
    close(ready[0]);
  }
  ~ChildHolding() { Release(); }
  ChildHolding(const ChildHolding&) = delete;
  ChildHolding& operator=(const ChildHolding&) = delete;

  bool holding() const { return holding_; }
  // Lets the child go on and waits for it: its exit code, or -1 when it did not exit by itself.
  int Release() {
    if (pid_ <= 0) return exit_;
    close(release_[1]);
    int status = 0;
    const bool waited = waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    exit_ = waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit_;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool holding_ = false;
  int exit_ = -1;
};

// Another program (the sqlite3 shell, a backup tool) holding the file's write lock until the
// object goes.
class ForeignWriter {
 public:
  explicit ForeignWriter(const std::filesystem::path& file)
      : child_([file](const ChildHolding::Hold& hold) {
          sqlite3* db = nullptr;
          sqlite3_open(file.c_str(), &db);
          hold(Exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs(key, value) VALUES('foreign', 'x')")
                   .empty());
          Exec(db, "ROLLBACK");
          sqlite3_close(db);
          return 0;
        }) {}
  bool holding() const { return child_.holding(); }
  void Release() { child_.Release(); }

 private:
  ChildHolding child_;
};

// Gives the child its own mount namespace, where its mounts are seen by no one else; the reason
// when it cannot (then the tests that need one skip).
inline std::string EnterPrivateMounts() {
  if (unshare(CLONE_NEWNS) != 0) {
    // Not root: a user namespace gives the mount rights inside it.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("skip: unshare: ") + std::strerror(errno);
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("skip: private mounts: ") + std::strerror(errno);
  return {};
}

// Gives the child its own mount namespace with a tmpfs of `bytes` at dir; the reason when it
// cannot (then the full-disk tests skip).
inline std::string MountSmallDisk(const std::filesystem::path& dir, size_t bytes) {
  if (std::string why = EnterPrivateMounts(); !why.empty()) return why;
  const std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return std::string("skip: tmpfs: ") + std::strerror(errno);
  return {};
}

// Fills the file system that holds dir until it has no block left.
inline void FillDisk(const std::filesystem::path& dir) {
  const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

// In a private mount namespace: makes `file` (which must exist) read-only by binding an empty
// read-only file over it; "" or the reason it could not.
inline std::string DenyWrites(const std::filesystem::path& file, const std::filesystem::path& spare) {
  std::ofstream(spare) << "";
  if (mount(spare.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, file.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return std::string("skip: read-only bind mount: ") + std::strerror(errno);
  return {};
}

}  // namespace testsupport
