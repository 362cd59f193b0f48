#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// A value that tells by itself whether it was written whole: the counter, a body derived from
// it, and the counter again. A value made of parts of two writes does not parse.
std::string Payload(int64_t counter, size_t bodySize) {
  const std::string number = std::to_string(counter);
  return number + ":" + std::string(bodySize, static_cast<char>('a' + counter % 26)) + ":" + number;
}

// Gives the counter of a whole payload, or -1 for anything else.
int64_t ParsePayload(const std::string& value, size_t bodySize) {
  const size_t colon = value.find(':');
  if (colon == std::string::npos || colon == 0) return -1;
  int64_t counter = -1;
  try {
    counter = std::stoll(value.substr(0, colon));
  } catch (...) {
    return -1;
  }
  return value == Payload(counter, bodySize) ? counter : -1;
}

constexpr size_t kPairBody = 3000;
constexpr size_t kSingleBody = 20000;

// Writes until killed: a pair of keys in one transaction, then two single writes, each with a
// counter that goes on from what the file held at the start.
[[noreturn]] void WriteUntilKilled(const fs::path& dir, int readyFd) {
  auto opened = SqliteKeyValueStore::Open(dir);
  if (!opened) _exit(3);
  std::unique_ptr<SqliteKeyValueStore>& store = *opened;
  int64_t counter = store->GetInt("pair.a", 0);
  bool announced = false;
  for (;;) {
    ++counter;
    {
      KeyValueStore::Transaction transaction(*store);
      if (!store->SetInt("pair.a", counter) || !store->SetString("pair.b", Payload(counter, kPairBody)) ||
          !transaction.Commit()) {
        _exit(4);
      }
    }
    if (!store->SetString("single", Payload(counter, kSingleBody)) || !store->SetInt("single.count", counter))
      _exit(4);
    if (!announced) {
      const char byte = 'r';
      (void)!write(readyFd, &byte, 1);
      announced = true;
    }
  }
}

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

// A kill at any moment, however often, leaves a file that opens and holds every entry whole, and
// loses nothing that was committed before.
TEST(SqliteKeyValueStoreKill, KillNineAtRandomMomentsLeavesEveryEntryWhole) {
  TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  int64_t lastPair = 0;
  int64_t lastSingle = 0;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      WriteUntilKilled(dir.path(), ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the writer did not start; exit status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto opened = SqliteKeyValueStore::Open(dir.path());
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<SqliteKeyValueStore>& store = *opened;
    const int64_t pair = store->GetInt("pair.a", -1);
    EXPECT_EQ(ParsePayload(store->GetString("pair.b"), kPairBody), pair);
    const int64_t single = ParsePayload(store->GetString("single"), kSingleBody);
    EXPECT_GT(single, 0);
    const int64_t singleCount = store->GetInt("single.count", -1);
    // The writer makes each single write after the pair, so neither runs ahead of the pair.
    EXPECT_LE(single, pair);
    EXPECT_LE(singleCount, single);
    EXPECT_GE(pair, lastPair);
    EXPECT_GE(single, lastSingle);
    // Another program reads the file only once the store is closed (it holds the file alone).
    store.reset();
    EXPECT_EQ(IntegrityCheck(dir.path() / "prefs.sqlite3"), "ok");
    lastPair = pair;
    lastSingle = single;
  }
  EXPECT_GE(lastPair, 50);
}

}  // namespace
}  // namespace engine
