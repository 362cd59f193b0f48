#pragma once

#include <filesystem>
#include <mutex>

#include "engine/core/Result.h"

namespace engine {

// The store file's lock: one running copy of the app per data folder. Every store takes an
// exclusive flock on its file before SQLite opens it, and this process keeps a list of the
// files its stores have open, so that a second store on the same file in this process is
// refused before any descriptor of the file is opened: closing a descriptor of a file drops
// every POSIX lock this process holds on it, and SQLite keeps its own locks that way.
class StoreFileLock {
 public:
  StoreFileLock() = delete;

  // Why a file that another copy (or another store here) holds is refused.
  static constexpr const char* kInUseReason = "it is in use by another running copy of Range Brush";

  // The list of open files is read and changed only while this is held; a store holds it from
  // the check that its file is free until its own entry is in the list.
  static std::unique_lock<std::mutex> HoldRegistry();
  // Whether a store of this process has `file` open (the registry held).
  static bool OpenHere(const std::filesystem::path& file);
  // Enters or removes the file that `lockFd` holds (the registry held).
  static void Enter(int lockFd);
  static void Leave(int lockFd);

  // Opens the database file (creating it empty when it is missing and `create` says so; else a
  // missing file is refused as one that does not exist), checks that it is a regular
  // file that is empty or starts with the SQLite header, and takes the exclusive lock on it, all
  // before SQLite opens it, so that a file that is not a database, or one that another copy of
  // the app owns, is refused without SQLite ever writing to it. A file with a hot journal beside
  // it is left for SQLite to judge: SQLite plays the journal back first, and only what that
  // gives back counts. Gives the descriptor that holds the lock (kInUse when another holds it).
  static Result<int> OpenAndLock(const std::filesystem::path& file, bool create = true);

 private:
  // Whether a rollback journal that SQLite would play back lies beside the database: a power
  // cut in the middle of a save (the very first one of a new folder included) leaves the file
  // half written, even zero-filled or without its first sector, and only the journal says what
  // it was.
  static bool HasHotJournal(const std::filesystem::path& file);
};

}  // namespace engine
