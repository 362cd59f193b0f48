#include "engine/render/DeferredTextRasterizer.h"

#include <chrono>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

DeferredTextRasterizer::DeferredTextRasterizer(Factory factory) : factory_(std::move(factory)) {}

// The future of std::async waits for its task when it goes.
DeferredTextRasterizer::~DeferredTextRasterizer() = default;

void DeferredTextRasterizer::Start() {
  if (pending_.valid() || rasterizer_ || error_) return;
  pending_ = std::async(std::launch::async, [factory = factory_] {
    Result<std::unique_ptr<TextRasterizer>> made = factory();
    if (!made) return Made{nullptr, made.error()};
    if (!*made) return Made{nullptr, "the text rasterizer was not made"};
    return Made{std::move(*made), {}};
  });
}

bool DeferredTextRasterizer::finished() {
  if (rasterizer_ || error_) return true;
  return pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

Result<TextRasterizer*> DeferredTextRasterizer::Get() {
  if (!rasterizer_ && !error_) {
    Start();
    Made made = pending_.get();
    if (made.rasterizer)
      rasterizer_ = std::move(made.rasterizer);
    else
      error_ = std::move(made.error);
  }
  if (error_) return Fail(*error_);
  return rasterizer_.get();
}

TextRasterizer* DeferredTextRasterizer::Ready() {
  Result<TextRasterizer*> rasterizer = Get();
  if (rasterizer) return *rasterizer;
  if (!logged_) Log::Error("cannot draw text: " + rasterizer.error());
  logged_ = true;
  return nullptr;
}

std::optional<PixelImage> DeferredTextRasterizer::Render(std::string_view utf8, int pixelSize,
                                                         TextAlignment alignment) {
  TextRasterizer* rasterizer = Ready();
  return rasterizer ? rasterizer->Render(utf8, pixelSize, alignment) : std::nullopt;
}

bool DeferredTextRasterizer::Covers(std::string_view utf8) {
  TextRasterizer* rasterizer = Ready();
  return rasterizer && rasterizer->Covers(utf8);
}

}  // namespace engine
