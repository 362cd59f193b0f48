// The built app on a store it cannot write: a full disk (a real one, a small tmpfs in a
// private mount namespace) and a store another program holds locked. It starts, shows what is
// stored, keeps what the user painted, and a quit with unsaved changes exits 1 and says so.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
