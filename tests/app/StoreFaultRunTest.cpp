// The built app on a store it cannot write: a full disk (a real one, a small tmpfs in a
// private mount namespace) and a store another program holds locked. It starts, shows what is
// stored, keeps what the user painted, and a quit with unsaved changes exits 1 and says so.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/Process.h"
#include "tests/support/StoreFaults.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Process;

// The stored text of key, read as another program would; "" when there is none.
std::string Stored(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class StoreFaultRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* app = std::getenv("RB_APP");
    ASSERT_TRUE(app && fs::exists(app)) << "RB_APP must name the built app";
    app_ = app;
    data_ = temp_.path() / "data";
    fs::create_directories(data_);
  }
  // Runs the app headless on the data folder with a script that drags along a chart row, from
  // hand `from` to hand `to`, and quits.
  int PaintRow(const std::string& from, const std::string& to, std::string* err,
               const std::string& extra = "") {
    const fs::path script = temp_.path() / "script.txt";
    std::ofstream(script) << "wait 30\ndrag Table/Parent/" << from << "/ClickTarget Table/Parent/" << to
                          << "/ClickTarget\nwait 10\n"
                          << extra << "quit\n";
    std::string out;
    return Process::Run(
        {app_, "--headless", "--fixed-step", "--data-dir", data_.string(), "--script", script.string()}, &out,
        err);
  }
  fs::path file() const { return data_ / "prefs.sqlite3"; }
  // Starts the app (paced in real time, not fixed steps) on a script that paints a row, waits
  // `seconds` and paints another.
  std::unique_ptr<Process> StartPaintingTwice(double seconds) {
    const fs::path script = temp_.path() / "twice.txt";
    std::ofstream(script)
        << "wait 30\ndrag Table/Parent/AA/ClickTarget Table/Parent/A2s/ClickTarget\nwait " << seconds
        << "s\ndrag Table/Parent/KK/ClickTarget Table/Parent/K2s/ClickTarget\nwait 10\nquit\n";
    return std::make_unique<Process>(std::vector<std::string>{app_, "--headless", "--data-dir",
                                                              data_.string(), "--script", script.string()});
  }

  testsupport::TempDir temp_;
  std::string app_;
  fs::path data_;
};

TEST_F(StoreFaultRunTest, OnAFullDiskTheAppStartsShowsTheSlotAndExitsOneWithUnsavedChanges) {
  const std::string result = testsupport::InChild([&]() -> std::string {
    if (std::string why = testsupport::MountSmallDisk(data_, 1024 * 1024); !why.empty()) return why;
    std::string err;
    if (int code = PaintRow("AA", "A2s", &err); code != 0)
      return "first run exit " + std::to_string(code) + ": " + err;
    const std::string saved = Stored(file(), "RangeData_1");
    if (saved.empty()) return "the first run saved nothing";
    testsupport::FillDisk(data_);
    const int code = PaintRow("KK", "K2s", &err, "screenshot " + (temp_.path() / "full.png").string() + "\n");
    if (code != 1) return "a run with unsaved changes exited " + std::to_string(code) + ": " + err;
    if (err.find("could not be saved") == std::string::npos) return "no word of the unsaved slot: " + err;
    if (err.find("full") == std::string::npos) return "no reason given: " + err;
    if (Stored(file(), "RangeData_1") != saved) return "the stored slot changed";
    return {};
  });
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

TEST_F(StoreFaultRunTest, WithTheStoreLockedElsewhereStrokesAreKeptAndTheQuitSaysTheyAreNotSaved) {
  std::string err;
  ASSERT_EQ(PaintRow("AA", "A2s", &err), 0) << err;
  const std::string saved = Stored(file(), "RangeData_1");
  ASSERT_FALSE(saved.empty());
  testsupport::ForeignWriter writer(file());
  ASSERT_TRUE(writer.holding());
  EXPECT_EQ(PaintRow("KK", "K2s", &err), 1) << err;
  EXPECT_NE(err.find("slot 1 could not be saved"), std::string::npos) << err;
  EXPECT_NE(err.find("locked"), std::string::npos) << err;
  writer.Release();
  EXPECT_EQ(Stored(file(), "RangeData_1"), saved);
  // With the lock gone, the next run saves as usual.
  EXPECT_EQ(PaintRow("KK", "K2s", &err), 0) << err;
  EXPECT_NE(Stored(file(), "RangeData_1"), saved);
}

// A store the app cannot use (here a trigger of someone else's on its table) is refused by the
// app and by the command line with the reason and exit 1, and the file keeps every byte.
TEST_F(StoreFaultRunTest, ARefusedStoreStopsTheAppAndTheCommandLineAndStaysAsItWas) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(
                db,
                "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                "CREATE TRIGGER keep BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'kept'); END",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string before = ReadBytes(file());
  std::string err;
  EXPECT_EQ(PaintRow("AA", "A2s", &err), 1);
  EXPECT_NE(err.find("trigger (keep) acts on its prefs table"), std::string::npos) << err;
  std::string out;
  EXPECT_EQ(Process::Run({app_, "range", "export", "--slot", "1", "--data-dir", data_.string()}, &out, &err),
            1);
  EXPECT_NE(err.find("trigger (keep)"), std::string::npos) << err;
  EXPECT_TRUE(ReadBytes(file()) == before);
  EXPECT_FALSE(fs::exists(file().string() + "-wal"));
}

// A new data folder on a full disk: the app starts, keeps the strokes and says they are not
// saved; when the disk stays full the run ends with 1 and leaves no empty store behind, and when
// room comes back while it runs, the strokes are saved.
TEST_F(StoreFaultRunTest, OnAFullDiskANewFolderStartsKeepsTheStrokesAndSavesThemOnceThereIsRoom) {
  const std::string result = testsupport::InChild([&]() -> std::string {
    if (std::string why = testsupport::MountSmallDisk(data_, 1024 * 1024); !why.empty()) return why;
    testsupport::FillDisk(data_);
    std::string err;
    if (int code = PaintRow("AA", "A2s", &err); code != 1)
      return "a run that saved nothing exited " + std::to_string(code) + ": " + err;
    if (err.find("slot 1 could not be saved") == std::string::npos || err.find("full") == std::string::npos)
      return "no word of the unsaved slot: " + err;
    if (fs::exists(file())) return "an empty store was left behind";

    auto app = StartPaintingTwice(3);
    for (int i = 0; i < 200 && app->Stderr().find("is not saved") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (app->Stderr().find("is not saved") == std::string::npos)
      return "the stroke was not refused: " + app->Stderr();
    fs::remove(data_ / "filler");
    const auto code = app->Wait();
    if (code != 0) return "the run exited " + std::to_string(code.value_or(-1)) + ": " + app->Stderr();
    const std::string saved = Stored(file(), "RangeData_1");
    if (saved.find("\"AA\":{\"0\":{\"Fold\":0") == std::string::npos ||
        saved.find("\"KK\":{\"0\":{\"Fold\":0") == std::string::npos)
      return "the strokes were not saved";
    return {};
  });
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

// The WAL index file denied: read-only before the app starts (a read-only bind mount in a
// private mount namespace), and cut to nothing by another program while it runs, which used to
// end the app with a bus error at the next stroke. The app lives and saves both strokes.
TEST_F(StoreFaultRunTest, ADeniedIndexFileNeverEndsTheApp) {
  std::string err;
  ASSERT_EQ(PaintRow("QQ", "Q2s", &err), 0) << err;
  const fs::path index = file().string() + "-shm";
  const std::string result = testsupport::InChild([&]() -> std::string {
    std::ofstream(index) << "";
    if (std::string why = testsupport::EnterPrivateMounts(); !why.empty()) return why;
    if (std::string why = testsupport::DenyWrites(index, temp_.path() / "read-only"); !why.empty())
      return why;
    std::string err;
    if (int code = PaintRow("AA", "A2s", &err); code != 0)
      return "with a read-only index file the run exited " + std::to_string(code) + ": " + err;
    umount(index.c_str());
    auto app = StartPaintingTwice(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (::truncate(index.c_str(), 0) != 0) std::ofstream(index) << "";
    const auto code = app->Wait();
    if (code != 0) return "the run exited " + std::to_string(code.value_or(-1)) + ": " + app->Stderr();
    const std::string saved = Stored(file(), "RangeData_1");
    if (saved.find("\"KK\":{\"0\":{\"Fold\":0") == std::string::npos)
      return "the second stroke was not saved";
    return {};
  });
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

}  // namespace
