#pragma once

#include <filesystem>

struct SDL_Window;

namespace engine {

// What the desktop backend asks of an SDL window's X11 side, kept apart from the rest of the
// backend because X11's headers define names (None, Window, Status) that clash with the engine's.
class SdlX11Window {
 public:
  SdlX11Window() = delete;

  // Makes the window keep its picture when its size changes. X's default, ForgetGravity, throws
  // the contents away on every resize and the server shows black until the program has drawn
  // the new size, so a live resize flickers black. With NorthWestGravity the old picture stays
  // where it was until the new frame covers it, and with no background nothing paints over the
  // newly exposed part. Does nothing for a window that is not on X11.
  static void KeepPictureOnResize(SDL_Window* window);

  // Lets libX11 keep the compose table it parses for the window's input method in `folder`
  // (made if missing, private to the user), unless $XCOMPOSECACHE names a folder already. At
  // every start the input method reads the locale's whole compose file (half a megabyte of
  // text, about 6 ms before the first frame); from a cache libX11 maps the parsed table instead
  // (a tenth of a millisecond). libX11 uses such a cache for ordinary users only, never for
  // root. Sets the environment, so it must run before SDL opens the display and while no other
  // thread runs. Returns the folder now in use, or empty.
  static std::filesystem::path UseComposeCache(const std::filesystem::path& folder);
};

}  // namespace engine
