#pragma once

#include "engine/render/TextRasterizer.h"

namespace engine {

// Labels drawn by the browser's own fonts: fillText on an OffscreenCanvas in white, read back
// as the alpha mask the renderer tints. The face list puts the desktop's Japanese face first
// and the ones phones carry after it, so English and Japanese both come out in a face that has
// every glyph; the browser falls back glyph by glyph, so every text is covered.
class WebTextRasterizer : public TextRasterizer {
 public:
  std::optional<PixelImage> Render(std::string_view utf8, int pixelSize, TextAlignment alignment) override;
  bool Covers(std::string_view utf8) override;
};

}  // namespace engine
