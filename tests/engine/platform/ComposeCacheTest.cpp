// Where the window's input method keeps its parsed compose table between starts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/desktop/SdlX11Window.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// Sets (or with nullopt unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Copies the old value before changing anything, because setenv and unsetenv may invalidate the
  // pointer that getenv returned.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A variable that did not exist before is removed again rather than left empty, since getenv
  // tells the two apart.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ComposeCacheTest, APrivateFolderIsMadeAndNamedUnlessTheEnvironmentNamesOne) {
  testsupport::TempDir dir("rb-compose-cache-");
  {
    // On leaving the block this also undoes the value that UseComposeCache sets, so it does not
    // leak into the next one.
    ScopedEnv unset("XCOMPOSECACHE", std::nullopt);
    // The test makes neither level itself, so the call has to create the parent as well.
    const std::filesystem::path folder = dir.path() / "cache" / "compose";
    EXPECT_EQ(SdlX11Window::UseComposeCache(folder), folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Masking with 0777 drops the file type bits and leaves the permissions to compare.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "libX11 refuses a folder others may write to";
    ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
    EXPECT_EQ(std::string(std::getenv("XCOMPOSECACHE")), folder.string());
  }
  {
    ScopedEnv chosen("XCOMPOSECACHE", (dir.path() / "theirs").string());
    EXPECT_EQ(SdlX11Window::UseComposeCache(dir.path() / "ours"), dir.path() / "theirs");
    EXPECT_EQ(std::string(std::getenv("XCOMPOSECACHE")), (dir.path() / "theirs").string());
    // A folder the environment already names wins, and the offered one is not even created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ours"));
  }
  {
    ScopedEnv unset("XCOMPOSECACHE", std::nullopt);
    EXPECT_EQ(SdlX11Window::UseComposeCache({}), std::filesystem::path());
    EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
  }
}

TEST(ComposeCacheTest, TheCacheFolderFollowsTheXdgRules) {
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv xdg("XDG_CACHE_HOME", "/var/cache/player");
    EXPECT_EQ(DataFolder::Cache(), std::filesystem::path("/var/cache/player/rangebrush"));
  }
  {
    ScopedEnv xdg("XDG_CACHE_HOME", "");
    EXPECT_EQ(DataFolder::Cache(), std::filesystem::path("/home/player/.cache/rangebrush"));
  }
  {
    ScopedEnv xdg("XDG_CACHE_HOME", std::nullopt);
    // Destroyed before the outer object, so HOME goes back to /home/player first and then to its
    // real value.
    ScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(DataFolder::Cache(), std::filesystem::path());
  }
}

}  // namespace
}  // namespace engine
