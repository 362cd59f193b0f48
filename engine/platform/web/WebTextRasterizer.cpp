#include "engine/platform/web/WebTextRasterizer.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Lines as on the desktop: each line's block is the face's ascent plus descent high, lines are
// that far apart, and a line sits left, centred (rounded down) or right in the widest line.
// clang-format off
EM_JS(uint8_t*, rb_text_render, (const char* utf8, int pixelSize, int alignment, int* width, int* height), {
  const rb = Module.rb;
  if (!rb.textCanvas) {
    rb.textCanvas = new OffscreenCanvas(1, 1);
    rb.textContext = rb.textCanvas.getContext("2d", {willReadFrequently : true});
  }
  const canvas = rb.textCanvas;
  let context = rb.textContext;
  const font = pixelSize + "px " + rb.fontFamilies;
  context.font = font;
  const lines = UTF8ToString(utf8).split("\n");
  const metrics = context.measureText("Hg");
  const ascent = Math.ceil(metrics.fontBoundingBoxAscent);
  const lineHeight = ascent + Math.ceil(metrics.fontBoundingBoxDescent);
  const widths = lines.map(line => line.length ? Math.ceil(context.measureText(line).width) : 0);
  const w = Math.max(0, ... widths);
  const h = lineHeight * lines.length;
  if (w <= 0 || h <= 0) return 0;
  canvas.width = w;
  canvas.height = h;
  // Resizing a canvas resets its state.
  context.font = font;
  context.fillStyle = "#fff";
  context.textBaseline = "alphabetic";
  lines.forEach((line, i) => {
    if (!line.length) return;
    const x = alignment == 0 ? 0 : alignment == 1 ? Math.floor((w - widths[i]) / 2) : w - widths[i];
    context.fillText(line, x, i * lineHeight + ascent);
  });
  const pixels = context.getImageData(0, 0, w, h).data;
  const out = _malloc(pixels.length);
  HEAPU8.set(pixels, out);
  HEAP32[width >> 2] = w;
  HEAP32[height >> 2] = h;
  return out;
});
// clang-format on

}  // namespace

namespace engine {

std::optional<PixelImage> WebTextRasterizer::Render(std::string_view utf8, int pixelSize,
                                                    TextAlignment alignment) {
  if (pixelSize <= 0) return std::nullopt;
  const std::string text(utf8);
  const int align = alignment == TextAlignment::Left ? 0 : alignment == TextAlignment::Center ? 1 : 2;
  int width = 0, height = 0;
  uint8_t* pixels = rb_text_render(text.c_str(), pixelSize, align, &width, &height);
  if (!pixels) return std::nullopt;
  PixelImage image(width, height);
  // The canvas gives the colour back un-premultiplied; white text stays white wherever any of
  // it covers a pixel, so the mask is exact.
  std::memcpy(image.data(), pixels, size_t(width) * size_t(height) * 4);
  std::free(pixels);
  return image;
}

bool WebTextRasterizer::Covers(std::string_view) { return true; }

}  // namespace engine
