#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/PixelImage.h"
#include "engine/core/Result.h"
#include "engine/input/Key.h"
#include "engine/render/Renderer.h"

namespace engine {

// What the system the app runs on offers beyond drawing and pointers: the clipboard, text input,
// the data folder, opening a web address and capturing the frame on screen. Any component
// reaches it as Platform::Current(). Each backend installs its own form (the desktop one on SDL,
// the browser one on the page's APIs); until one does, and in tests, the engine has a
// NullPlatform, which keeps the clipboard in memory and opens nothing. Key presses and typed
// text arrive through KeyInput, the keyboard's queue, which every platform feeds.
//
// Nothing here names a graphics or windowing library: the browser's backend implements the
// same interface.
class Platform {
 public:
  virtual ~Platform() = default;

  // The platform of the running engine (a NullPlatform until one is installed).
  static Platform& Current();
  // Makes `platform` the running engine's; null puts a fresh NullPlatform back.
  static void Install(std::unique_ptr<Platform> platform);

  // Clipboard text. Reading is asynchronous because a browser answers it later; the desktop
  // and null forms answer before ReadClipboard returns. An empty clipboard reads as "".
  using ClipboardDone = std::function<void(Result<std::string> text)>;
  virtual void ReadClipboard(ClipboardDone done) = 0;
  virtual Result<void> WriteClipboard(std::string_view utf8) = 0;

  // Text input: while on, the system's input method composes typed text into KeyInput's text
  // events (and a phone shows its keyboard). Key presses arrive either way.
  virtual void SetTextInputEnabled(bool enabled) = 0;
  virtual bool textInputEnabled() const = 0;

  // The user's preferred language as the system names it ("ja_JP", "en-US"); empty when the
  // system says nothing (the null platform), which reads as English.
  virtual std::string PreferredLanguage() const { return ""; }

  // The chord that pastes on this system (Ctrl+V; Command+V where that is the rule).
  virtual KeyChord pasteChord() const { return {Key::V, kModCtrl}; }

  // The folder that keeps the user's data (the store, downloaded bundles). The backend sets its
  // system's per-user folder and the command line may replace it; empty until then.
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

  // Asks the system to open a web page: only a well-formed http:// or https:// address with a
  // host and no spaces or control characters is passed on (it goes to another program, where
  // anything else could change what that program does); others are refused with a logged
  // error and false. True means the request was made, not that a page opened: systems do not
  // say.
  bool OpenAddress(std::string_view url);
  static bool IsWebAddress(std::string_view url);

  // The frame on screen, or the `area` of it (clipped to the frame), read back when the next
  // frame is drawn (the request makes one be drawn; with nothing changed it is the picture on
  // screen). Fails when nothing draws frames or the renderer cannot read them back.
  using CaptureDone = std::function<void(Result<PixelImage> frame)>;
  void CaptureFrame(std::optional<PixelBox> area, CaptureDone done);
  // The same, written to `path` as a PNG file.
  void SaveFrame(std::filesystem::path path, std::optional<PixelBox> area,
                 std::function<void(Result<void>)> done);

  // How frames are read back: the RenderSystem of the running engine installs itself here (it
  // is the same for every platform); an empty function removes it.
  using FrameSource = std::function<void(std::function<void(std::optional<PixelImage>)>)>;
  static void SetFrameSource(FrameSource source);

  // `image` cut to `area` (clipped to the image); fails when nothing of it is left.
  static Result<PixelImage> Crop(const PixelImage& image, const PixelBox& area);

 protected:
  // Hands a checked address to the system.
  virtual void LaunchAddress(const std::string& url) = 0;

 private:
  std::filesystem::path dataFolder_;
};

}  // namespace engine
