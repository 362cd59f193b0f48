#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage { English, Japanese };

// Facts about the device the app runs on. State is per engine (Engine::Current().Statics).
class Device {
 public:
  using UrlOpener = std::function<void(const std::string& url)>;

  // Screen size in pixels. The backend sets it at start (the window's or the headless
  // surface's size); 1280 x 720 until then.
  static int ScreenWidth();
  static int ScreenHeight();
  static void SetScreenSize(int width, int height);

  // Japanese when the first preferred locale of the system is Japanese ("ja", "ja_JP",
  // "ja_JP.UTF-8", "ja-JP"), English otherwise, also when no locale is known.
  static SystemLanguage Language();
  // The rule above on one locale string (as in LANG), for tests and for backends that know
  // the locale in another way.
  static SystemLanguage LanguageFromLocale(std::string_view locale);
  // Fixes the answer of Language() for this engine (tests, headless runs).
  static void SetLanguage(SystemLanguage language);

  // True in builds configured with RB_DEVELOPMENT_BUILD.
  static bool IsDevelopmentBuild();

  // Asks the system to open a web page. Only http:// and https:// addresses are passed on (the
  // rule of Platform::IsWebAddress); others are refused with a logged error and false. The
  // system gives no answer whether a page opened, so true only means that the request was made
  // (and logged).
  static bool OpenURL(std::string_view url);
  // Replaces what OpenURL calls (the platform's OpenAddress by default) for this engine; an
  // empty function restores the default. Tests install a recorder so that nothing really opens.
  static void SetUrlOpener(UrlOpener opener);
};

}  // namespace engine
