#pragma once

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
};

}  // namespace engine
