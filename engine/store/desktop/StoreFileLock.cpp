#include "engine/store/desktop/StoreFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A store's file, by its device and inode.
using FileId = std::pair<dev_t, ino_t>;

std::mutex& OpenFilesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<FileId>& OpenFiles() {
  static std::set<FileId> files;
  return files;
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

std::unique_lock<std::mutex> StoreFileLock::HoldRegistry() {
  return std::unique_lock<std::mutex>(OpenFilesMutex());
}

bool StoreFileLock::OpenHere(const fs::path& file) {
  struct stat existing {};
  return ::stat(file.c_str(), &existing) == 0 && OpenFiles().contains({existing.st_dev, existing.st_ino});
}

void StoreFileLock::Enter(int lockFd) {
  struct stat info {};
  if (::fstat(lockFd, &info) == 0) OpenFiles().insert({info.st_dev, info.st_ino});
}

void StoreFileLock::Leave(int lockFd) {
  struct stat info {};
  if (::fstat(lockFd, &info) == 0) OpenFiles().erase({info.st_dev, info.st_ino});
}

bool StoreFileLock::HasHotJournal(const fs::path& file) {
  struct stat info {};
  const fs::path journal = file.string() + "-journal";
  return ::stat(journal.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

Result<int> StoreFileLock::OpenAndLock(const fs::path& file, bool create) {
  auto refuse = [&](int fd, std::string reason, ErrorKind kind = ErrorKind::kFailed) -> Result<int> {
    if (fd >= 0) ::close(fd);
    return Fail(std::move(reason), kind);
  };
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
    // O_NONBLOCK keeps a FIFO in the file's place from blocking the start-up. A read-only
    // descriptor is enough for the lock, and a file that SQLite cannot write is refused later
    // with its own reason.
    fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) break;
    if (!create) return refuse(-1, "it does not exist");
    // O_EXCL: when another copy creates the file at the same moment, this one opens that file
    // on the next round and the lock below decides between the two.
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return refuse(-1, "it cannot be created: " + ErrnoText(errno));
  }
  if (fd < 0) return refuse(-1, "it cannot be read: " + ErrnoText(errno));

  struct stat info {};
  if (::fstat(fd, &info) != 0) return refuse(fd, "it cannot be examined: " + ErrnoText(errno));
  if (S_ISDIR(info.st_mode)) return refuse(fd, "it is a folder, not a file");
  if (!S_ISREG(info.st_mode)) return refuse(fd, "it is not a regular file");

  int flockResult;
  do {
    flockResult = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (flockResult != 0 && errno == EINTR);
  if (flockResult != 0) {
    if (errno == EWOULDBLOCK) return refuse(fd, kInUseReason, ErrorKind::kInUse);
    return refuse(fd, "it cannot be locked: " + ErrnoText(errno));
  }

  if (info.st_size > 0 && !HasHotJournal(file)) {
    static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its terminating zero.
    char head[sizeof kHeader] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof head)) {
      ssize_t n = ::pread(fd, head + got, sizeof head - static_cast<size_t>(got), got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return refuse(fd, "it cannot be read: " + ErrnoText(errno));
      if (n == 0) break;
      got += n;
    }
    if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0)
      return refuse(fd, "it is not a SQLite database");
  }
  return fd;
}

}  // namespace engine
