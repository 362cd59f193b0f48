/*
 * Answers questions about screen, touch and language from one record that the setters fill, and
 * hands web addresses to the system. A size change is stored before the listeners run, so one that
 * reads the width or height back gets the new values. Language is worked out on request and not
 * stored, unless a fixed answer was set. Opening an address goes through a scheme check first,
 * then to the installed opener or the platform.
 */
#include "engine/device/Device.h"

#include <cassert>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {
struct DeviceState {
  int width = 1280;
  int height = 720;
  bool touchFirst = false;
  float pixelRatio = 1;
  std::optional<SystemLanguage> language;
  Device::UrlOpener opener;
  std::vector<std::pair<int, Device::ScreenSizeListener>> sizeListeners;
  int nextListenerId = 1;
};
DeviceState& State() { return Engine::Current().Statics<DeviceState>(); }

// Only `s` is lowered, so `prefix` must already be lower case: "JA_JP" matches "ja", but nothing
// would match "JA".
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

int Device::ScreenWidth() { return State().width; }
int Device::ScreenHeight() { return State().height; }

void Device::SetScreenSize(int width, int height) {
  assert(width > 0 && height > 0 && "a screen has a size");
  auto& s = State();
  // Reporting an unchanged size is harmless: no listener runs, so layouts are not redone.
  if (s.width == width && s.height == height) return;
  s.width = width;
  s.height = height;
  const auto listeners = s.sizeListeners;  // a listener may add or remove listeners
  for (const auto& [id, listener] : listeners) listener(width, height);
}

bool Device::TouchFirst() { return State().touchFirst; }
float Device::PixelRatio() { return State().pixelRatio; }

void Device::SetTouchScreen(bool touchFirst, float pixelRatio) {
  State().touchFirst = touchFirst;
  // The ratio stays above zero for code that divides by it; zero, a negative value or NaN becomes
  // 1.
  State().pixelRatio = pixelRatio > 0 ? pixelRatio : 1.0f;
}

int Device::AddScreenSizeListener(ScreenSizeListener listener) {
  auto& s = State();
  // Ids count up from 1 and are not reused after a removal, so removing with an old id cannot hit
  // a newer listener.
  const int id = s.nextListenerId++;
  s.sizeListeners.emplace_back(id, std::move(listener));
  return id;
}

void Device::RemoveScreenSizeListener(int id) {
  std::erase_if(State().sizeListeners, [id](const auto& entry) { return entry.first == id; });
}

SystemLanguage Device::LanguageFromLocale(std::string_view locale) {
  // LANGUAGE may list several ("ja:en_US"); the first one is the user's choice.
  locale = locale.substr(0, locale.find(':'));
  if (!StartsWithNoCase(locale, "ja")) return SystemLanguage::English;
  if (locale.size() == 2) return SystemLanguage::Japanese;
  // A longer string has a third character, which must end the language code: "ja-JP" gives '-' and
  // is Japanese, "jav" gives 'v' and is English.
  const char next = locale[2];
  return next == '_' || next == '-' || next == '.' || next == '@' ? SystemLanguage::Japanese
                                                                  : SystemLanguage::English;
}

SystemLanguage Device::Language() {
  auto& s = State();
  if (s.language) return *s.language;
  // The platform services say what the system prefers: SDL's locales on the desktop, the
  // browser's language on the page, nothing (English) in tests.
  return LanguageFromLocale(Platform::Current().PreferredLanguage());
}

void Device::SetLanguage(SystemLanguage language) { State().language = language; }

bool Device::IsDevelopmentBuild() {
#if defined(RB_DEVELOPMENT_BUILD) && RB_DEVELOPMENT_BUILD
  return true;
#else
  return false;
#endif
}

bool Device::OpenURL(std::string_view url) {
  if (!Platform::IsWebAddress(url)) {
    Log::Error("Device: refused to open \"" + std::string(url) +
               "\": only http and https addresses are opened");
    return false;
  }
  // The opener takes a std::string, which a view cannot supply without a copy.
  const std::string address(url);
  Log::Info("Device: opening " + address);
  if (auto& opener = State().opener)
    opener(address);
  else
    Platform::Current().OpenAddress(address);
  return true;
}

void Device::SetUrlOpener(UrlOpener opener) { State().opener = std::move(opener); }

}  // namespace engine
