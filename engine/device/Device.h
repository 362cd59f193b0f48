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
  // surface's size) and on every change (a window resized, a display changed, a phone turned);
  // 1280 x 720 until then.
  static int ScreenWidth();
  static int ScreenHeight();
  static void SetScreenSize(int width, int height);
  // Called with the new size whenever SetScreenSize changes it, in the order added, so that
  // code that laid things out for one size can lay them out again. Returns an id for
  // RemoveScreenSizeListener. A listener may add or remove listeners; changes apply from the
  // next change of size.
  using ScreenSizeListener = std::function<void(int width, int height)>;
  static int AddScreenSizeListener(ScreenSizeListener listener);
  static void RemoveScreenSizeListener(int id);

  // Whether the screen is used mainly by touch (a phone, a tablet: the browser's primary pointer
  // is coarse), and how many of the screen's pixels make one CSS pixel (the device pixel ratio).
  // A layout sizes its controls for fingers from these; the backend sets them before the screen
  // size, so that a size listener sees the facts of the new screen. A desktop window is mouse-led
  // at ratio 1 unless told otherwise.
  static bool TouchFirst();
  static float PixelRatio();
  static void SetTouchScreen(bool touchFirst, float pixelRatio);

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
