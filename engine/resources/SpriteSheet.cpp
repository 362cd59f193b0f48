/*
 * Cuts one decoded image into named sprites as a JSON description directs. The top-level keys are
 * checked first, then each entry is validated and turned into a Sprite that shares the image, in
 * the order of the array. Any fault logs one error and returns an empty list, so a caller never
 * gets part of a sheet.
 */
#include "engine/resources/SpriteSheet.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Sprite.h"

namespace engine {
namespace {
using json = nlohmann::ordered_json;

// Demands exactly size numbers but sets no range, so a pivot may lie outside 0 to 1.
bool NumberArray(const json& value, size_t size, float* out) {
  if (!value.is_array() || value.size() != size) return false;
  for (size_t i = 0; i < size; ++i) {
    if (!value[i].is_number()) return false;
    out[i] = value[i].get<float>();
  }
  return true;
}

bool IntArray(const json& value, size_t size, int* out) {
  if (!value.is_array() || value.size() != size) return false;
  for (size_t i = 0; i < size; ++i) {
    if (!value[i].is_number_integer()) return false;
    const auto v = value[i].get<int64_t>();
    // The shift binds tighter than the comparison, so the limit is 16777216. Two such values add
    // up to at most 33554432, which keeps x + w and y + h within int.
    if (v < 0 || v > 1 << 24) return false;
    out[i] = static_cast<int>(v);
  }
  return true;
}
}  // namespace

std::vector<std::shared_ptr<Sprite>> SpriteSheet::Cut(const std::shared_ptr<const Image>& image,
                                                      std::string_view text, const std::string& fileName) {
  auto fail = [&](const std::string& why) {
    Log::Error("Resources: " + fileName + ": " + why);
    return std::vector<std::shared_ptr<Sprite>>{};
  };
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    return fail(std::string("malformed JSON: ") + e.what());
  }
  if (!doc.is_object()) return fail("a sprite sheet is a JSON object");
  float pixelsPerUnit = 1;
  // Runs before any sprite is made, so pixelsPerUnit applies to all of them even when it follows
  // "sprites" in the file.
  for (auto& [key, value] : doc.items()) {
    if (key == "pixelsPerUnit") {
      if (!value.is_number() || value.get<float>() <= 0)
        return fail("pixelsPerUnit must be a positive number");
      pixelsPerUnit = value.get<float>();
    } else if (key != "sprites") {
      return fail("unknown key \"" + key + "\"");
    }
  }
  auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_array() || sprites->empty())
    return fail("\"sprites\" must be a non-empty array");
  std::vector<std::shared_ptr<Sprite>> out;
  for (size_t i = 0; i < sprites->size(); ++i) {
    const json& entry = (*sprites)[i];
    const std::string where = "sprite " + std::to_string(i);
    if (!entry.is_object()) return fail(where + " is not an object");
    std::string name;
    int rect[4] = {};
    float pivot[2] = {0.5f, 0.5f};
    bool hasRect = false;
    for (auto& [key, value] : entry.items()) {
      if (key == "name") {
        if (!value.is_string() || value.get<std::string>().empty())
          return fail(where + ": name must be a string");
        name = value.get<std::string>();
      } else if (key == "rect") {
        if (!IntArray(value, 4, rect)) return fail(where + ": rect must be [x, y, w, h] in whole pixels");
        hasRect = true;
      } else if (key == "pivot") {
        if (!NumberArray(value, 2, pivot)) return fail(where + ": pivot must be [x, y]");
      } else {
        return fail(where + ": unknown key \"" + key + "\"");
      }
    }
    if (name.empty()) return fail(where + ": missing name");
    if (!hasRect) return fail("sprite \"" + name + "\": missing rect");
    PixelRect r{rect[0], rect[1], rect[2], rect[3]};
    // IntArray has already refused negative x and y. In an image 64 wide, x 48 with w 16 passes
    // and x 49 gives 65 and fails. This keeps the asserts in Sprite's constructor satisfied.
    if (r.w <= 0 || r.h <= 0 || r.x + r.w > image->width || r.y + r.h > image->height)
      return fail("sprite \"" + name + "\": rect lies outside the " + std::to_string(image->width) + "x" +
                  std::to_string(image->height) + " image");
    out.push_back(std::make_shared<Sprite>(name, image, r, Vec2{pivot[0], pivot[1]}, pixelsPerUnit));
  }
  return out;
}

}  // namespace engine
