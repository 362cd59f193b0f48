#pragma once

#include <filesystem>
#include <string>

#include "engine/input/Key.h"
#include "engine/platform/NullPlatform.h"
#include "engine/platform/Platform.h"

namespace engine {

// The desktop platform on SDL: the system clipboard, SDL's text input, the XDG data folder and
// the system's handler for web pages. Headless, there is no video subsystem and so no system
// clipboard: the clipboard is then kept in memory, as in the null platform, so that scripts run
// the same with and without a window.
class SdlPlatform : public Platform {
 public:
  explicit SdlPlatform(bool video);

  void ReadClipboard(ClipboardDone done) override;
  Result<void> WriteClipboard(std::string_view utf8) override;
  void SetTextInputEnabled(bool enabled) override;
  bool textInputEnabled() const override;
  // The first of SDL's preferred locales (from LANG and LANGUAGE on Linux), read on each call.
  std::string PreferredLanguage() const override;

  // SDL's key code, scan code and modifier state as an engine key. Letters and digits are
  // taken from the key code (what the layout prints on the key) and, when that is no Latin
  // letter or digit (a Cyrillic or Greek layout), from the key's position, so that Ctrl+Z is
  // the same key on every layout.
  static Key KeyFromSdl(int keycode, int scancode);
  static uint8_t ModifiersFromSdl(int mod);

 protected:
  void LaunchAddress(const std::string& url) override;

 private:
  // Whether SDL's video subsystem runs (there is a window): the clipboard and text input are
  // the system's only then.
  bool video_;
  // Without video: the clipboard and the text input flag, kept as the null platform keeps them.
  NullPlatform memory_;
};

}  // namespace engine
