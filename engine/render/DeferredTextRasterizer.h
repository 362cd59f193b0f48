#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/render/TextRasterizer.h"

namespace engine {

// A text rasterizer that is made on a thread of its own, so that a program can show its first
// frame while the font is still being found and opened (on the desktop that is fontconfig
// reading its whole configuration and SDL_ttf opening a large face, which on the same thread or
// beside the display's start-up would hold the first frame back by several milliseconds).
// Until the font is ready nothing waits for it; the first label to be drawn does. Labels are
// only asked for on the frame loop's thread, so that is the one thread that uses this object.
class DeferredTextRasterizer final : public TextRasterizer {
 public:
  using Factory = std::function<Result<std::unique_ptr<TextRasterizer>>()>;

  explicit DeferredTextRasterizer(Factory factory);
  // Waits for a load still running: the factory may use libraries the owner closes next.
  ~DeferredTextRasterizer() override;
  DeferredTextRasterizer(const DeferredTextRasterizer&) = delete;
  DeferredTextRasterizer& operator=(const DeferredTextRasterizer&) = delete;

  // Starts making the rasterizer on its own thread; later calls do nothing.
  void Start();
  // Whether the load has finished (well or not), without waiting.
  bool finished();
  // Waits for the load (starting it here when nobody did) and returns the rasterizer, or why
  // there is none.
  Result<TextRasterizer*> Get();

  // Both wait for the font; without one they draw nothing and cover nothing, and the reason is
  // logged once.
  std::optional<PixelImage> Render(std::string_view utf8, int pixelSize, TextAlignment alignment) override;
  bool Covers(std::string_view utf8) override;

 private:
  TextRasterizer* Ready();

  // What the thread hands back: the rasterizer, or the reason there is none.
  struct Made {
    std::unique_ptr<TextRasterizer> rasterizer;
    std::string error;
  };

  Factory factory_;
  std::future<Made> pending_;
  std::unique_ptr<TextRasterizer> rasterizer_;
  std::optional<std::string> error_;
  bool logged_ = false;
};

}  // namespace engine
