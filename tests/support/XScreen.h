#pragma once

// The X server's side of a window, for tests and benchmarks that look at what a user sees: pixels read
// back from the server (what it would put on a monitor), windows found by name, resized and
// moved as a window manager would, and pointer input injected through the XTEST extension as a
// real mouse's would arrive. One connection, used from one thread.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if __has_include(<X11/extensions/XTest.h>)
#include <X11/extensions/XTest.h>
#define RB_XSCREEN_HAS_XTEST 1
#endif

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class XScreen {
 public:
  struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    bool Near(Rgb o, int tolerance) const {
      return std::abs(int(r) - int(o.r)) <= tolerance && std::abs(int(g) - int(o.g)) <= tolerance &&
             std::abs(int(b) - int(o.b)) <= tolerance;
    }
    bool Black() const { return r == 0 && g == 0 && b == 0; }
  };

  // Connects to $DISPLAY; check ok().
  XScreen() : display_(XOpenDisplay(nullptr)) {
    if (display_) root_ = DefaultRootWindow(display_);
  }
  ~XScreen() {
    if (display_) XCloseDisplay(display_);
  }
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool ok() const { return display_ != nullptr; }

  // The screen's pixels in a rectangle of the root window (every window on it, as shown), row
  // by row; empty when the rectangle is off the screen.
  std::vector<Rgb> Read(int x, int y, int width, int height) {
    std::vector<Rgb> out;
    if (width <= 0 || height <= 0) return out;
    XImage* image = XGetImage(display_, root_, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.reserve(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const unsigned long p = XGetPixel(image, column, row);
        out.push_back({uint8_t((p >> 16) & 0xff), uint8_t((p >> 8) & 0xff), uint8_t(p & 0xff)});
      }
    XDestroyImage(image);
    return out;
  }
  Rgb At(int x, int y) {
    const auto one = Read(x, y, 1, 1);
    return one.empty() ? Rgb{} : one.front();
  }

  // The first top-level window whose name is `name`, or 0.
  Window Find(const std::string& name) {
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display_, root_, &rootOut, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      if (XFetchName(display_, children[i], &title) && title) {
        if (name == title) found = children[i];
        XFree(title);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // The window's size as the server has it.
  std::pair<int, int> Size(Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return {0, 0};
    return {attributes.width, attributes.height};
  }

  void MoveResize(Window window, int x, int y, int width, int height) {
    XMoveResizeWindow(display_, window, x, y, unsigned(width), unsigned(height));
    XSync(display_, False);
  }
  void Resize(Window window, int width, int height) {
    XResizeWindow(display_, window, unsigned(width), unsigned(height));
    XSync(display_, False);
  }

#if defined(RB_XSCREEN_HAS_XTEST)
  // The pointer to (x, y) of the screen, and the left button, as the X server's own input
  // (XTEST: link libXtst to use these).
  void PointerTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
    XSync(display_, False);
  }
#endif

 private:
  Display* display_ = nullptr;
  Window root_ = 0;
};

}  // namespace testsupport
