/*
 * Serves clipboard and text input from one of two places, chosen on each call by the flag given at
 * construction: SDL when video runs, the in-memory platform otherwise. The language query and the
 * opening of web pages do not look at that flag. The static key and modifier translations hold no
 * state, and the event pump calls them for each key event.
 */
#include "engine/platform/desktop/SdlPlatform.h"

#include <cstdlib>
#include <utility>

#include "engine/platform/DataFolder.h"
#include "engine/sdl/SdlApi.h"

namespace engine {

SdlPlatform::SdlPlatform(bool video) : video_(video) { SetDataFolder(DataFolder::Default()); }

void SdlPlatform::ReadClipboard(ClipboardDone done) {
  if (!video_) return memory_.ReadClipboard(std::move(done));
  // SDL answers "" both for an empty clipboard and on failure; only the error text tells them
  // apart.
  Sdl().SDL_ClearError();
  // The text is SDL's allocation, so it is copied and then returned through SDL_free. A null
  // result becomes an empty string.
  char* text = Sdl().SDL_GetClipboardText();
  std::string copy = text ? text : "";
  Sdl().SDL_free(text);
  const char* error = Sdl().SDL_GetError();
  // An error counts only when no text came back; an empty clipboard without an error is a success
  // with "".
  if (copy.empty() && error && *error) {
    done(Fail(std::string("cannot read the clipboard: ") + error));
    return;
  }
  done(std::move(copy));
}

Result<void> SdlPlatform::WriteClipboard(std::string_view utf8) {
  if (!video_) return memory_.WriteClipboard(utf8);
  // A string_view need not end in a NUL, which SDL's C string needs, hence the copy.
  const std::string text(utf8);
  if (Sdl().SDL_SetClipboardText(text.c_str()) != 0)
    return Fail(std::string("cannot write the clipboard: ") + Sdl().SDL_GetError());
  return {};
}

void SdlPlatform::SetTextInputEnabled(bool enabled) {
  if (!video_) return memory_.SetTextInputEnabled(enabled);
  if (enabled)
    Sdl().SDL_StartTextInput();
  else
    Sdl().SDL_StopTextInput();
}

bool SdlPlatform::textInputEnabled() const {
  return video_ ? Sdl().SDL_IsTextInputActive() == SDL_TRUE : memory_.textInputEnabled();
}

std::string SdlPlatform::PreferredLanguage() const {
  // Without SDL (a machine that lacks it) the system says nothing, which reads as English.
  std::string language;
  // Asks for the table and checks it, so that a missing library gives an empty language.
  const auto& sdl = SdlApi::Get();
  if (!sdl) return language;
  if (SDL_Locale* locales = (*sdl)->SDL_GetPreferredLocales()) {
    // Copied before the list is freed, since the string belongs to it. The region is left out:
    // de_AT gives "de".
    if (locales[0].language) language = locales[0].language;
    (*sdl)->SDL_free(locales);
  }
  return language;
}

void SdlPlatform::LaunchAddress(const std::string& url) {
  Sdl().SDL_OpenURL(url.c_str());  // returns 0 even when nothing opened the page
}

// Each range keeps its offset, so the Key values must run in the same order as SDL's: SDLK_c is 2
// past SDLK_a and gives Key::A + 2. Keypad digits become the same keys as the top row.
Key SdlPlatform::KeyFromSdl(int keycode, int scancode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return Key(int(Key::A) + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return Key(int(Key::Digit0) + (keycode - SDLK_0));
  if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return Key(int(Key::Digit1) + (keycode - SDLK_KP_1));
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return Key(int(Key::F1) + (keycode - SDLK_F1));
  switch (keycode) {
    // SDL numbers keypad 0 after keypad 9, so it falls outside the range above.
    case SDLK_KP_0: return Key::Digit0;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    default: break;
  }
  // A layout whose letters are not Latin: the key's place on the keyboard decides.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return Key(int(Key::A) + (scancode - SDL_SCANCODE_A));
  // Also serves layouts whose top row prints symbols: a French "&" on the 1 key gives Digit1.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return Key(int(Key::Digit1) + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return Key::Digit0;
  return Key::Unknown;
}

// Each KMOD mask covers the left and right key, so either one sets the flag. Other state, such as
// Caps Lock, is dropped.
uint8_t SdlPlatform::ModifiersFromSdl(int mod) {
  uint8_t out = kModNone;
  if (mod & KMOD_CTRL) out |= kModCtrl;
  if (mod & KMOD_SHIFT) out |= kModShift;
  if (mod & KMOD_ALT) out |= kModAlt;
  if (mod & KMOD_GUI) out |= kModMeta;
  return out;
}

}  // namespace engine
