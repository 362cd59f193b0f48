#pragma once

#include <string_view>

#include "engine/input/Key.h"
#include "engine/platform/Platform.h"

namespace engine {

// The platform services in a browser: the Clipboard API (reading asks the user's permission and
// answers later), keys and typed text from the page's keyboard events, the program's own file
// system for its data folder (the store itself is in IndexedDB), and new tabs for web pages.
class WebPlatform : public Platform {
 public:
  WebPlatform();
  ~WebPlatform() override;

  void ReadClipboard(ClipboardDone done) override;
  Result<void> WriteClipboard(std::string_view utf8) override;
  void SetTextInputEnabled(bool enabled) override;
  bool textInputEnabled() const override { return textInput_; }
  // navigator.language.
  std::string PreferredLanguage() const override;
  KeyChord pasteChord() const override;

  // A browser key event's `code` (the key's place: "KeyZ", "Digit1", "ArrowLeft") and `key`
  // (what it types on the user's layout: "z", "я") as an engine key. Letters come from `key` when
  // it is a Latin letter, as on the desktop, and from the place otherwise, so Ctrl+Z is the
  // same key on every layout.
  static Key KeyFromBrowser(std::string_view code, std::string_view key);

 protected:
  void LaunchAddress(const std::string& url) override;

 private:
  bool textInput_ = false;
};

}  // namespace engine
