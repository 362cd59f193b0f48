/*
 * Checks the static Device calls: how a locale string becomes a language, where the system
 * language comes from, how screen size changes are reported, and which addresses may be opened.
 * Where state is involved, a test first builds its own Engine or gets one from a fixture, and then
 * reads back through Device what was set. Environment variables belong to the whole process, so
 * the language tests change them through a scoped guard that puts them back. The address tests
 * swap the real opener for one that records, and compare its list with the captured log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/platform/desktop/SdlPlatform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Keeps the pointer to the name, not a copy, so the name must outlive the object; the callers
  // pass literals. The old value is copied before setenv, which may invalidate what getenv
  // returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist, which is restored by unsetting it rather
    // than by setting it to an empty string.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DeviceLanguage, FromLocaleStrings) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // The first entry of a colon-separated list decides, so "ja:en_US" is Japanese and "en:ja"
  // English. Case is ignored, and the language code must match whole: "jav" is not "ja".
  const Case cases[] = {
      {"ja", SystemLanguage::Japanese},
      {"ja_JP", SystemLanguage::Japanese},
      {"ja_JP.UTF-8", SystemLanguage::Japanese},
      {"ja-JP", SystemLanguage::Japanese},
      {"JA_jp.eucJP", SystemLanguage::Japanese},
      {"ja:en_US", SystemLanguage::Japanese},
      {"en_US.UTF-8", SystemLanguage::English},
      {"en:ja", SystemLanguage::English},
      {"jav", SystemLanguage::English},
      {"C", SystemLanguage::English},
      {"", SystemLanguage::English},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
}

// The desktop's platform reads the language from the environment, as SDL does.
TEST(DeviceLanguage, FollowsTheEnvironmentOnEveryCall) {
  Engine engine;
  // Without this the engine would keep a platform that reports no language, and the Japanese rows
  // would read as English.
  Platform::Install(std::make_unique<SdlPlatform>(false));
  // Values inherited from the shell could otherwise decide the result, above all in the last row,
  // where LANG is unset and English is expected.
  ScopedEnv language("LANGUAGE", nullptr);
  ScopedEnv all("LC_ALL", nullptr);
  struct Case {
    const char* lang;
    SystemLanguage language;
  };
  // The same engine asks again each time: the system locale is not cached.
  for (const Case& c :
       {Case{"ja_JP.UTF-8", SystemLanguage::Japanese}, Case{"en_US.UTF-8", SystemLanguage::English},
        Case{"ja", SystemLanguage::Japanese}, Case{nullptr, SystemLanguage::English}}) {
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(Device::Language(), c.language) << (c.lang ? c.lang : "(unset)");
  }
}

TEST(DeviceLanguage, SetLanguageOverridesTheSystemForThisEngineOnly) {
  ScopedEnv lang("LANG", "ja_JP.UTF-8");
  ScopedEnv language("LANGUAGE", nullptr);
  {
    Engine engine;
    // A platform that says nothing (the null one of tests) reads as English, whatever LANG is.
    EXPECT_EQ(Device::Language(), SystemLanguage::English);
    Device::SetLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(Device::Language(), SystemLanguage::Japanese);
  }
  // The first engine ended with the block above and took its override along: LANG is still
  // Japanese, yet this one reads English again.
  Engine engine;
  EXPECT_EQ(Device::Language(), SystemLanguage::English);
}

TEST(DeviceScreen, DefaultsToTheDesignSizeUntilTheBackendSetsIt) {
  Engine engine;
  EXPECT_EQ(Device::ScreenWidth(), 1280);
  EXPECT_EQ(Device::ScreenHeight(), 720);
  Device::SetScreenSize(2400, 1080);
  EXPECT_EQ(Device::ScreenWidth(), 2400);
  EXPECT_EQ(Device::ScreenHeight(), 1080);
}

// A macro defined as 0 counts like one not defined. The engine and this test must be compiled with
// the same setting for the two to agree.
TEST(DeviceBuild, DevelopmentFlagFollowsTheBuildOption) {
#if defined(RB_DEVELOPMENT_BUILD) && RB_DEVELOPMENT_BUILD
  EXPECT_TRUE(Device::IsDevelopmentBuild());
#else
  EXPECT_FALSE(Device::IsDevelopmentBuild());
#endif
}

TEST(DeviceScreen, ListenersHearEachChangeOfSizeOnce) {
  Engine engine;
  std::vector<std::string> heard;
  const int first = Device::AddScreenSizeListener(
      [&](int w, int h) { heard.push_back("a " + std::to_string(w) + "x" + std::to_string(h)); });
  Device::AddScreenSizeListener([&](int w, int h) {
    heard.push_back("b " + std::to_string(w) + "x" + std::to_string(h));
    // Removing a listener while the change is reported takes effect from the next change.
    Device::RemoveScreenSizeListener(first);
  });
  Device::SetScreenSize(1280, 720);  // the size it already has: no change to report
  Device::SetScreenSize(1024, 768);
  Device::SetScreenSize(1024, 768);
  // Only b is left to hear this. It removes the first listener's id a second time, so removing an
  // id already gone must do no harm.
  Device::SetScreenSize(800, 600);
  EXPECT_EQ(heard, (std::vector<std::string>{"a 1024x768", "b 1024x768", "b 800x600"}));
  EXPECT_EQ(Device::ScreenWidth(), 800);
  EXPECT_EQ(Device::ScreenHeight(), 600);
}

struct DeviceUrlTest : testsupport::EngineFixture {
  std::vector<std::string> opened;
  std::vector<std::pair<LogLevel, std::string>>& log = logs;
  void SetUp() override {
    // The opener captures the fixture, so it must not be called after the fixture is gone.
    Device::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
};

TEST_F(DeviceUrlTest, OpensWebAddressesAndLogsThem) {
  EXPECT_TRUE(Device::OpenURL("https://example.com/apps/dev?id=1"));
  // The scheme matches in any case, and the address reaches the opener with its spelling
  // unchanged.
  EXPECT_TRUE(Device::OpenURL("HTTP://example.com"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/apps/dev?id=1", "HTTP://example.com"}));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], (std::pair<LogLevel, std::string>{LogLevel::Info,
                                                      "Device: opening https://example.com/apps/dev?id=1"}));
}

TEST_F(DeviceUrlTest, RefusesEverythingElse) {
  // Besides other schemes, the rows cover an address with no scheme, an empty host, and a space or
  // line break inside an otherwise good address.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "ftp://example.com",
                          "https://", "https:///path", "example.com", "", "https://exa mple.com",
                          "https://example.com/\n--flag", "market://details?id=x"}) {
    // Cleared for each row, so that the count below proves one error per refusal.
    log.clear();
    EXPECT_FALSE(Device::OpenURL(url)) << url;
    ASSERT_EQ(log.size(), 1u) << url;
    EXPECT_EQ(log[0].first, LogLevel::Error);
    EXPECT_EQ(log[0].second, "Device: refused to open \"" + std::string(url) +
                                 "\": only http and https addresses are opened");
  }
  EXPECT_TRUE(opened.empty());
}

}  // namespace
