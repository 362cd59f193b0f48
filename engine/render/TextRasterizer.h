#pragma once

#include <optional>
#include <string_view>

#include "engine/core/PixelImage.h"
#include "engine/render/TextLayout.h"

namespace engine {

// Turns a label into pixels. The result is white with the glyph coverage in alpha, so that a
// renderer can tint it with the label's colour without rasterising it again.
class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;

  // Lines are separated by '\n'; each line is placed inside the block by `alignment`. Returns
  // nothing when the text cannot be rasterised at all.
  virtual std::optional<PixelImage> Render(std::string_view utf8, int pixelSize, TextAlignment alignment) = 0;
  // True when the font has a glyph for every code point of the text (line breaks excepted).
  virtual bool Covers(std::string_view utf8) = 0;
};

}  // namespace engine
