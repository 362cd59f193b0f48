/*
 * Ties the property names used in scene files to setters of the drawing components, and turns
 * alignment and anchor names into enum values. RegisterRenderComponents runs Register once per
 * process; the handlers registered there call the two parse functions later, when a property is
 * set. Both parsers search a table whose order has to match its enum.
 */
#include "engine/render/RenderComponents.h"

#include <array>
#include <mutex>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

// The index of a name is cast straight to TextAlignment, so reordering either one alone would
// silently change what scene files mean.
constexpr std::array<std::string_view, 3> kAlignments{"Left", "Center", "Right"};
// Ordered row by row from the top, three to a row. RenderSystem relies on this when it takes
// anchor % 3 as the column and anchor / 3 as the row: LowerCenter is 7, so column 1 and row 2.
constexpr std::array<std::string_view, 9> kAnchors{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};

void Register() {
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", ComponentProperties<SpriteRenderer>()
                                                                    .Add("sprite", &SpriteRenderer::SetSprite)
                                                                    .Add("color", &SpriteRenderer::SetColor));
  ComponentRegistry::Register<TextMesh>(
      "TextMesh", ComponentProperties<TextMesh>()
                      .Add("text", &TextMesh::SetText)
                      .Add("color", &TextMesh::SetColor)
                      .Add("fontSize", &TextMesh::SetFontSize)
                      .Add("characterSize", &TextMesh::SetCharacterSize)
                      .Add("alignment", PropertyType::String,
                           [](TextMesh& text, const PropertyValue& value) {
                             const auto& name = std::get<std::string>(value);
                             // An unknown name is only logged, and the label keeps the alignment
                             // it had.
                             if (auto a = ParseTextAlignment(name))
                               text.SetAlignment(*a);
                             else
                               Log::Warning("TextMesh: unknown alignment \"" + name + "\"");
                           })
                      .Add("anchor", PropertyType::String, [](TextMesh& text, const PropertyValue& value) {
                        const auto& name = std::get<std::string>(value);
                        if (auto a = ParseTextAnchor(name))
                          text.SetAnchor(*a);
                        else
                          Log::Warning("TextMesh: unknown anchor \"" + name + "\"");
                      }));
  ComponentRegistry::Register<Camera>(
      "Camera", ComponentProperties<Camera>().Add("backgroundColor", &Camera::SetBackgroundColor));
}

}  // namespace

void RegisterRenderComponents() {
  static std::once_flag once;
  // Threads that call at the same time wait until the registration is done; if Register throws,
  // the flag stays unset and the next call tries again.
  std::call_once(once, Register);
}

// The match is exact, including case: "Center" gives index 1, while "center" gives nullopt.
std::optional<TextAlignment> ParseTextAlignment(std::string_view name) {
  for (size_t i = 0; i < kAlignments.size(); ++i)
    if (kAlignments[i] == name) return TextAlignment(i);
  return std::nullopt;
}

std::optional<TextAnchor> ParseTextAnchor(std::string_view name) {
  for (size_t i = 0; i < kAnchors.size(); ++i)
    if (kAnchors[i] == name) return TextAnchor(i);
  return std::nullopt;
}

}  // namespace engine
