#pragma once

#include <optional>
#include <string_view>

#include "engine/render/TextLayout.h"

namespace engine {

// Registers SpriteRenderer, TextMesh and Camera with the component registry, with the
// properties scene files may set on them. Safe to call more than once; the RenderSystem calls
// it, and code that loads scene files before any drawing exists (tests) calls it itself.
//   SpriteRenderer: sprite (resource path), color
//   TextMesh: text, color, fontSize, characterSize, alignment ("Left", "Center", "Right"),
//             anchor ("UpperLeft" … "LowerRight")
//   Camera: backgroundColor
void RegisterRenderComponents();

std::optional<TextAlignment> ParseTextAlignment(std::string_view name);
std::optional<TextAnchor> ParseTextAnchor(std::string_view name);

}  // namespace engine
