/*
 * Checks how ZIP archives are opened and read, using archives built in memory, some of them then
 * patched or cut at chosen bytes. Faults have to show in the open call itself: a bad archive gives
 * an error there, before an entry is asked for. The fault tables pair a label with the archive's
 * bytes and, where the reason matters, the start of the expected message. Each table ends by
 * opening its undamaged archive under the same limits, so a reader that refused everything would
 * fail as well. The patches rely on ZIP's fixed record layout and little-endian numbers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/bundle/ZipArchive.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace {

using engine::ZipArchive;
using Entry = ZipBuilder::Entry;
using Kind = ZipBuilder::Kind;
using testsupport::TempDir;

// Binary mode keeps newline bytes as they are on platforms that translate them. The stream is a
// temporary, so it is flushed and closed when the statement ends and the file can be opened right
// after the call.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The generator's sequence is fixed by the standard, so a seed gives the same bytes on every run.
// Noise hardly compresses, which keeps the stored data about as long as the input.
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

  for (auto archive : {ZipArchive::OpenMemory(zip), ZipArchive::OpenFile(dir.path() / "bundle.zip")}) {
    ASSERT_TRUE(archive.ok()) << archive.error();
    // Names come in archive order, and the directory entry "images/" is not among them.
    EXPECT_EQ(archive->names(),
              (std::vector<std::string>{"Layout/Title.json", "images/カード.png", "empty.txt"}));
    EXPECT_EQ(archive->Read("Layout/Title.json"), "{\"a\":1}");
    EXPECT_EQ(archive->Read("images/カード.png"), big);
    EXPECT_EQ(archive->Read("empty.txt"), "");
    EXPECT_FALSE(archive->Read("images/").has_value());
    EXPECT_FALSE(archive->Read("missing").has_value());
    // The directory and the empty file add nothing: 300000 bytes of noise plus the 7 characters of
    // {"a":1} make 300007.
    EXPECT_EQ(archive->totalBytes(), big.size() + 7);
  }
}

TEST(ZipArchiveTest, UnicodeNamesDoNotDependOnTheProcessLocale) {
  const std::string zip = ZipBuilder::Build({{"日本語/名前.txt", "x"}});
  // The copy is needed because setlocale returns a pointer to storage that a later call may
  // overwrite.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    // A locale that is not installed gives null and leaves the current one in place, so there is
    // nothing to test under its name.
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    SCOPED_TRACE(locale);
    const auto archive = ZipArchive::OpenMemory(zip);
    ASSERT_TRUE(archive.ok()) << archive.error();
    EXPECT_EQ(archive->names(), std::vector<std::string>{"日本語/名前.txt"});
  }
  std::setlocale(LC_ALL, before.c_str());
}

TEST(ZipArchiveTest, HostileArchivesFailAsAWholeAndWriteNothing) {
  // The cases are sized against these numbers. One entry of 4 MiB breaks the 1 MiB entry cap; four
  // entries of 1 MiB each do not exceed it, but their sum of 4 MiB breaks the 3 MiB total.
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
         // 101 entries, one more than maxEntries; their content is a single byte each, so the size
         // caps play no part.
         for (int i = 0; i < 101; ++i) many.push_back({"f" + std::to_string(i), "x"});
         return ZipBuilder::Build(many);
       }()},
      {"truncated", good.substr(0, good.size() / 2)},
      {"truncated directory", good.substr(0, good.size() - 10)},
      {"corrupted data", [&] {
         std::string bad = good;
         // XOR with a non-zero value changes each of these 100 bytes. They lie near the front of
         // an archive of about 100000 bytes, so the directory at its end stays intact and only the
         // content check can notice.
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
  // The current directory belongs to the whole process, so it is saved here and put back after the
  // loop for the tests that follow.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(work);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto inMemory = ZipArchive::OpenMemory(k.bytes, limits);
    ASSERT_FALSE(inMemory.ok());
    // Searching backwards from position 0 can match only at position 0, so this is a "starts with"
    // test.
    EXPECT_EQ(inMemory.error().rfind("zip: ", 0), 0u) << inMemory.error();
    WriteFile(work / "input.zip", k.bytes);
    const auto fromFile = ZipArchive::OpenFile(work / "input.zip", limits);
    ASSERT_FALSE(fromFile.ok());
    EXPECT_FALSE(fromFile.error().empty());
    std::filesystem::remove(work / "input.zip");
  }
  std::filesystem::current_path(cwd);
  EXPECT_EQ(outer.Listing(), std::vector<std::string>{"work"});
  // The good archive passes with the same limits: the cases above fail for their own fault.
  EXPECT_TRUE(ZipArchive::OpenMemory(good, limits).ok());
}

TEST(ZipArchiveTest, ABombThatUnderstatesItsSizeIsStoppedWhileInflating) {
  // The central directory claims 100 bytes; the deflated data holds 4 MiB of zeros.
  std::string zip = ZipBuilder::Build({{"zeros", std::string(4 << 20, '\0')}});
  // This signature starts a central directory record. The record's uncompressed size is the
  // four-byte field at offset 24, lowest byte first.
  const size_t directory = zip.find("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  for (size_t offset : {directory + 24}) {
    zip[offset] = 100, zip[offset + 1] = 0, zip[offset + 2] = 0, zip[offset + 3] = 0;
  }
  // The declared 100 bytes are far below the 1 MiB cap, so comparing the declared size with the
  // cap would let this entry through.
  const auto archive = ZipArchive::OpenMemory(zip, {.maxEntryBytes = 1 << 20});
  ASSERT_FALSE(archive.ok());
  EXPECT_NE(archive.error().find("entry is larger than"), std::string::npos) << archive.error();
}

// Offsets of the central directory records, in archive order.
std::vector<size_t> DirectoryRecords(const std::string& zip) {
  std::vector<size_t> at;
  for (size_t i = zip.find("PK\x01\x02"); i != std::string::npos; i = zip.find("PK\x01\x02", i + 1))
    at.push_back(i);
  return at;
}

// Overwrites four bytes in place, lowest first, as ZIP stores its numbers: 100 becomes 64 00 00 00
// in hex. The caller must keep at + 3 inside the string, since the index is not checked.
void Put32(std::string& zip, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) zip[at + size_t(i)] = static_cast<char>(value >> (8 * i));
}

uint32_t Get32(const std::string& zip, size_t at) {
  uint32_t value = 0;
  // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set all
  // the higher bits.
  for (int i = 0; i < 4; ++i) value |= uint32_t(static_cast<unsigned char>(zip[at + size_t(i)])) << (8 * i);
  return value;
}

// Faults that only the stored bytes show: an entry-by-entry reader would read past them (a name cut at its
// NUL byte, or one compressed block inflated for every entry that points at it).
TEST(ZipArchiveTest, StoredDirectoryFaultsAreRefusedWithTheirReason) {
  const std::string zeros(1 << 20, '\0');
  // Both entries hold the same content, so the size and checksum in b.bin's record also fit
  // a.bin's data. Sharing that data therefore cannot be noticed by a checksum.
  const std::string two = ZipBuilder::Build({{"a.bin", zeros}, {"b.bin", zeros}});
  const auto records = DirectoryRecords(two);
  // The scan looks at raw bytes and could also match inside compressed data, so the count is
  // checked before the patches use the offsets.
  ASSERT_EQ(records.size(), 2u);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  std::vector<Case> cases;
  {
    // "evil.png\0.txt" as stored, in the local header and in the directory alike.
    std::string zip = ZipBuilder::Build({{"evil.pngX.txt", "x"}});
    // Index 8 is the X after the eight characters of "evil.png". Replacing it keeps the name 13
    // bytes long, so no length or offset field needs changing.
    for (size_t at = zip.find("evil.pngX"); at != std::string::npos; at = zip.find("evil.pngX", at + 1))
      zip[at + 8] = '\0';
    cases.push_back({"NUL in a name", zip, "zip: entry name holds a NUL byte: \"evil.png\\0.txt\""});
  }
  {
    // The second entry's record points at the first entry's data.
    std::string zip = two;
    // Offset 42 of a directory record holds the position of the entry's local header.
    Put32(zip, records[1] + 42, Get32(zip, records[0] + 42));
    cases.push_back({"shared data", zip, "zip: entries overlap: \"a.bin\" and \"b.bin\""});
  }
  {
    // The second entry starts inside the first one's data.
    std::string zip = two;
    // A local header is 30 bytes plus the name and any extra field. With the 5 bytes of "a.bin"
    // and no extra field, 40 lands 5 bytes into the data. Only the "zip: " prefix is expected, as
    // more than one check could refuse this.
    Put32(zip, records[1] + 42, Get32(zip, records[0] + 42) + 40);
    cases.push_back({"data inside another's", zip, "zip: "});
  }
  {
    std::string zip = two;
    Put32(zip, records[1] + 42, static_cast<uint32_t>(zip.size() + 1000));
    cases.push_back(
        {"header past the end", zip, "zip: damaged archive: the local header of \"b.bin\" is missing"});
  }
  {
    std::string zip = two;
    // Offset 20 is the compressed size. The data start after a local header, so a length equal to
    // the whole archive has to run past its end.
    Put32(zip, records[0] + 20, static_cast<uint32_t>(zip.size()));
    cases.push_back({"data past the directory", zip, "zip: damaged archive: the data of \"a.bin\" run past"});
  }
  for (const Case& c : cases) {
    const auto archive = ZipArchive::OpenMemory(c.bytes);
    ASSERT_FALSE(archive.ok()) << c.what;
    EXPECT_EQ(archive.error().rfind(c.message, 0), 0u) << c.what << ": " << archive.error();
  }
  // Untouched, the same archive opens: the faults above are the patches' own.
  EXPECT_TRUE(ZipArchive::OpenMemory(two).ok());
}

TEST(ZipArchiveTest, NameRules) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Two dots are refused only as a whole path component, so "a..b" and "..a" pass. "a/../b" is
  // refused although it would resolve to a place inside the folder.
  const std::vector<Case> cases = {
      {"a", true},   {"a/b/c.png", true}, {"a..b", true},  {"..a", true},   {"./a", true},
      {"", false},   {"..", false},       {"../a", false}, {"a/..", false}, {"a/../b", false},
      {"/a", false}, {"a\\b", false},     {"C:x", false},  {"z:/x", false},
  };
  for (const Case& k : cases) EXPECT_EQ(ZipArchive::IsSafeName(k.name), k.safe) << k.name;
}

TEST(ZipArchiveTest, MissingFileIsAnError) {
  // The test never creates this file and relies on no other file having its name.
  const auto archive = ZipArchive::OpenFile(std::filesystem::temp_directory_path() / "rb-no-such-file.zip");
  ASSERT_FALSE(archive.ok());
  EXPECT_NE(archive.error().find("cannot read the file"), std::string::npos) << archive.error();
}

}  // namespace
