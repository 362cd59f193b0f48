#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/bundle/ZipArchive.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"

namespace {

using engine::ZipArchive;
using Entry = ZipBuilder::Entry;
using Kind = ZipBuilder::Kind;
using testsupport::TempDir;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(ZipArchiveTest, ReadsEntriesByNameFromMemoryAndFromAFile) {
  const std::string big = Noise(300000, 1);
  const std::string zip = ZipBuilder::Build({{"Layout/Title.json", "{\"a\":1}"},
                                             {"images/", "", Kind::Directory},
                                             {"images/カード.png", big},
                                             {"empty.txt", ""}});
  TempDir dir;
  WriteFile(dir.path() / "bundle.zip", zip);

  std::string error;
  for (auto archive :
       {ZipArchive::OpenMemory(zip, &error), ZipArchive::OpenFile(dir.path() / "bundle.zip", &error)}) {
    ASSERT_TRUE(archive.has_value()) << error;
    EXPECT_EQ(archive->names(),
              (std::vector<std::string>{"Layout/Title.json", "images/カード.png", "empty.txt"}));
    EXPECT_EQ(archive->Read("Layout/Title.json"), "{\"a\":1}");
    EXPECT_EQ(archive->Read("images/カード.png"), big);
    EXPECT_EQ(archive->Read("empty.txt"), "");
    EXPECT_FALSE(archive->Read("images/").has_value());
    EXPECT_FALSE(archive->Read("missing").has_value());
    EXPECT_EQ(archive->totalBytes(), big.size() + 7);
  }
}

TEST(ZipArchiveTest, UnicodeNamesDoNotDependOnTheProcessLocale) {
  const std::string zip = ZipBuilder::Build({{"日本語/名前.txt", "x"}});
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    SCOPED_TRACE(locale);
    std::string error;
    const auto archive = ZipArchive::OpenMemory(zip, &error);
    ASSERT_TRUE(archive.has_value()) << error;
    EXPECT_EQ(archive->names(), std::vector<std::string>{"日本語/名前.txt"});
  }
  std::setlocale(LC_ALL, before.c_str());
}

TEST(ZipArchiveTest, HostileArchivesFailAsAWholeAndWriteNothing) {
  const ZipArchive::Limits limits{.maxEntryBytes = 1 << 20, .maxTotalBytes = 3 << 20, .maxEntries = 100};
  const std::string good = ZipBuilder::Build({{"a.txt", Noise(50000, 2)}, {"b.txt", Noise(50000, 3)}});
  const std::string zeros(4 << 20, '\0');
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"traversal", ZipBuilder::Build({{"ok.txt", "fine"}, {"../x", "escape"}})},
      {"nested traversal", ZipBuilder::Build({{"a/../../x", "escape"}})},
      {"absolute", ZipBuilder::Build({{"/etc/x", "escape"}})},
      {"backslash", ZipBuilder::Build({{"a\\b", "escape"}})},
      {"backslash traversal", ZipBuilder::Build({{"..\\x", "escape"}})},
      {"drive letter", ZipBuilder::Build({{"C:x", "escape"}})},
      {"unsafe directory", ZipBuilder::Build({{"../d/", "", Kind::Directory}})},
      {"symlink", ZipBuilder::Build({{"link", "", Kind::Symlink, "/etc/passwd"}})},
      {"duplicate", ZipBuilder::Build({{"a", "1"}, {"a", "2"}})},
      {"bomb entry", ZipBuilder::Build({{"zeros", zeros}})},
      {"bomb total", ZipBuilder::Build({{"z1", std::string(1 << 20, '\0')},
                                        {"z2", std::string(1 << 20, '\0')},
                                        {"z3", std::string(1 << 20, '\0')},
                                        {"z4", std::string(1 << 20, '\0')}})},
      {"too many entries", [] {
         std::vector<Entry> many;
         for (int i = 0; i < 101; ++i) many.push_back({"f" + std::to_string(i), "x"});
         return ZipBuilder::Build(many);
       }()},
      {"truncated", good.substr(0, good.size() / 2)},
      {"truncated directory", good.substr(0, good.size() - 10)},
      {"corrupted data", [&] {
         std::string bad = good;
         for (size_t i = 100; i < 200; ++i) bad[i] = static_cast<char>(bad[i] ^ 0x5A);
         return bad;
       }()},
      {"random bytes", Noise(10000, 4)},
      {"empty input", ""},
  };
  // The archives are opened from a folder inside the test's own, so that an entry that climbs
  // out ("../x") would land in a folder that nothing else writes to.
  TempDir outer;
  const std::filesystem::path work = outer.path() / "work";
  std::filesystem::create_directories(work);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(work);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string error;
    EXPECT_FALSE(ZipArchive::OpenMemory(k.bytes, limits, &error).has_value());
    EXPECT_EQ(error.rfind("zip: ", 0), 0u) << error;
    WriteFile(work / "input.zip", k.bytes);
    error.clear();
    EXPECT_FALSE(ZipArchive::OpenFile(work / "input.zip", limits, &error).has_value());
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(work / "input.zip");
  }
  std::filesystem::current_path(cwd);
  EXPECT_EQ(outer.Listing(), std::vector<std::string>{"work"});
  // The good archive passes with the same limits: the cases above fail for their own fault.
  EXPECT_TRUE(ZipArchive::OpenMemory(good, limits).has_value());
}

TEST(ZipArchiveTest, ABombThatUnderstatesItsSizeIsStoppedWhileInflating) {
  // The central directory claims 100 bytes; the deflated data holds 4 MiB of zeros.
  std::string zip = ZipBuilder::Build({{"zeros", std::string(4 << 20, '\0')}});
  const size_t directory = zip.find("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  for (size_t offset : {directory + 24}) {
    zip[offset] = 100, zip[offset + 1] = 0, zip[offset + 2] = 0, zip[offset + 3] = 0;
  }
  std::string error;
  EXPECT_FALSE(ZipArchive::OpenMemory(zip, {.maxEntryBytes = 1 << 20}, &error).has_value());
  EXPECT_FALSE(error.empty());
}

TEST(ZipArchiveTest, NameRules) {
  struct Case {
    const char* name;
    bool safe;
  };
  const std::vector<Case> cases = {
      {"a", true},   {"a/b/c.png", true}, {"a..b", true},  {"..a", true},   {"./a", true},
      {"", false},   {"..", false},       {"../a", false}, {"a/..", false}, {"a/../b", false},
      {"/a", false}, {"a\\b", false},     {"C:x", false},  {"z:/x", false},
  };
  for (const Case& k : cases) EXPECT_EQ(ZipArchive::IsSafeName(k.name), k.safe) << k.name;
}

TEST(ZipArchiveTest, MissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(ZipArchive::OpenFile(std::filesystem::temp_directory_path() / "rb-no-such-file.zip", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
