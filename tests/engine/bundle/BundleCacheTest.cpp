#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/bundle/BundleCache.h"

namespace {

using engine::BundleCache;

class BundleCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("rb-cache-test-" + std::to_string(random()));
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      names.push_back(std::filesystem::relative(e.path(), root_).string());
    }
    return names;
  }
  std::filesystem::path root_;
};

TEST_F(BundleCacheTest, StoresAndLoadsByUrlAndVersion) {
  const BundleCache cache(root_ / "bundles");
  const std::string url = "https://example.invalid/bundles/cards.zip";
  EXPECT_FALSE(cache.Has(url, 1));
  EXPECT_FALSE(cache.Load(url, 1).has_value());

  ASSERT_TRUE(cache.Store(url, 1, std::string("v1\0bytes", 8)));
  EXPECT_TRUE(cache.Has(url, 1));
  EXPECT_EQ(cache.Load(url, 1), std::string("v1\0bytes", 8));
  EXPECT_FALSE(cache.Has(url, 2));

  // Replacing is atomic and leaves exactly one file per bundle, no temporary ones.
  ASSERT_TRUE(cache.Store(url, 1, "v1 again"));
  EXPECT_EQ(cache.Load(url, 1), "v1 again");
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"bundles", "bundles/" + cache.PathFor(url, 1).filename().string()}));
}

TEST_F(BundleCacheTest, FileNamesComeFromTheHashOnly) {
  const BundleCache cache(root_);
  const std::vector<std::string> urls = {
      "https://h/a.zip", "https://h/../../../etc/passwd", "https://h/a.zip?x=/..\\..", "", "a1", "a"};
  std::set<std::string> seen;
  for (const std::string& url : urls) {
    for (int32_t version : {1, 2, 12}) {
      const auto path = cache.PathFor(url, version);
      EXPECT_EQ(path.parent_path(), root_);
      const std::string name = path.filename().string();
      ASSERT_EQ(name.size(), 16u + 7u) << name;
      EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 16u) << name;
      EXPECT_EQ(name.substr(16), ".bundle");
      seen.insert(name);
    }
  }
  // ("a1", 2) and ("a", 12) must not meet, nor any other pair here.
  EXPECT_EQ(seen.size(), urls.size() * 3);
  // FNV-1a 64 of the bytes "a", 0, "1", worked out by hand: the cache file of ("a", 1) keeps
  // its name across builds, so bundles cached by an earlier run are found again.
  uint64_t expected = 14695981039346656037ull;
  for (unsigned char byte :
       {static_cast<unsigned char>('a'), static_cast<unsigned char>(0), static_cast<unsigned char>('1')}) {
    expected = (expected ^ byte) * 1099511628211ull;
  }
  EXPECT_EQ(BundleCache::Key("a", 1), expected);
  EXPECT_TRUE(cache.Store("https://h/../../../etc/passwd", 1, "x"));
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(BundleCacheTest, StoreFailsCleanlyWhenTheFolderCannotBeMade) {
  std::filesystem::create_directories(root_);
  // A file where the cache folder should be.
  { std::ofstream(root_ / "blocked") << "x"; }
  const BundleCache cache(root_ / "blocked" / "bundles");
  EXPECT_FALSE(cache.Store("u", 1, "bytes"));
  EXPECT_FALSE(cache.Has("u", 1));
}

}  // namespace
