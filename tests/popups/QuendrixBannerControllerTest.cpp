#include <filesystem>
#include <fstream>
#include <string>

#include "frame/L4_PopupBase.h"
#include "popups/AppSettings.h"
#include "popups/QuendrixBannerController.h"
#include "tests/popups/PopupFixture.h"

namespace {

class QuendrixBannerControllerTest : public PopupFixture {};

TEST_F(QuendrixBannerControllerTest, LocalizeShowsOneImage) {
  struct Case {
    const char* language;
    bool japanese;
  };
  const Case cases[] = {{"ja", true}, {"Japanese", true}, {"English", false}, {"en", false}, {"", false}};
  StartApp();
  AppSettings::SetDeveloperPageUrl("https://apps.example/developer/quendrix");
  engine::Node* banner = Open("Popup_Setting")->Find("QuendrixBanner");
  auto* controller = banner->GetComponent<QuendrixBannerController>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    controller->Localize(c.language);
    EXPECT_EQ(banner->Find("QuendrixBanner")->activeSelf(), c.japanese);
    EXPECT_EQ(banner->Find("QuendrixBanner_en")->activeSelf(), !c.japanese);
  }
}

// What a click on the banner opens, by the address setting: nothing without one (the banner is
// hidden then), the page itself for a web address, and nothing (with the device's error) for any other
// scheme.
TEST_F(QuendrixBannerControllerTest, AClickOpensOnlyAWebAddress) {
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"", false},
      {"https://apps.example/developer/quendrix", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
  };
  StartApp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    AppSettings::SetDeveloperPageUrl(c.url);
    openedUrls.clear();
    logs.clear();
    engine::Node* popup = Open("Popup_Setting");
    Tap(popup->Find("QuendrixBanner/ClickTarget"));
    if (c.opens) {
      EXPECT_EQ(openedUrls, std::vector<std::string>{c.url});
    } else {
      EXPECT_TRUE(openedUrls.empty());
    }
    // Without an address the banner is not shown at all, so there is nothing to tap.
    EXPECT_EQ(popup->Find("QuendrixBanner")->activeSelf(), !c.url.empty());
    if (c.url.empty()) {
      // And should a click come anyway (the address dropped while the popup is open), it opens
      // nothing and says so.
      QuendrixBannerController::OpenDeveloperPage();
      EXPECT_TRUE(openedUrls.empty());
      EXPECT_EQ(Logged(engine::LogLevel::Info),
                std::vector<std::string>{
                    "QuendrixBannerController: no developer page address is set; nothing to open"});
    }
    if (!c.opens && !c.url.empty()) {
      EXPECT_EQ(Logged(engine::LogLevel::Error).size(), 1u);
    }
    EXPECT_EQ(Child("Popup_Setting"), popup) << "the banner does not close the popup";
    popup->GetComponent<L4_PopupBase>()->ClosePopup();
    Frames(1);
  }
}

TEST(AppSettingsTest, ReadsTheAddressAndTreatsEveryFaultAsNoAddress) {
  engine::Engine engine;
  engine::Log::SetStderrEnabled(false);
  struct Case {
    const char* name;
    const char* content;  // null: no file
    const char* url;
  };
  const Case cases[] = {
      {"set", R"({"developerPageUrl": "https://apps.example/dev"})", "https://apps.example/dev"},
      {"empty", R"({"developerPageUrl": ""})", ""},
      {"absent key", R"({"other": 1})", ""},
      {"not a string", R"({"developerPageUrl": 42})", ""},
      {"not an object", R"(["https://apps.example/dev"])", ""},
      {"broken", R"({"developerPageUrl": )", ""},
      {"missing file", nullptr, ""},
  };
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rb-app-settings-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = folder / (std::string("settings-") + c.name + ".json");
    if (c.content) std::ofstream(file) << c.content;
    EXPECT_EQ(AppSettings::ReadDeveloperPageUrl(file), c.url);
  }
  std::filesystem::remove_all(folder);
  engine::Log::SetStderrEnabled(true);
}

// The packaged settings ship without an address, so a fresh build opens nothing.
TEST(AppSettingsTest, ThePackagedFileHasAnEmptyAddress) {
  engine::Engine engine;
  EXPECT_EQ(AppSettings::developerPageUrl(), "");
}

}  // namespace
