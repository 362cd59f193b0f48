#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRasterizer.h"
#include "engine/resources/Sprite.h"

namespace rendertest {

// A sprite of the given size cut from a plain image of one colour (white by default, which
// the drawing draws as untextured quads).
inline std::shared_ptr<const engine::Sprite> MakeSprite(int w = 100, int h = 100, uint8_t r = 255,
                                                        uint8_t g = 255, uint8_t b = 255,
                                                        engine::Vec2 pivot = {0.5f, 0.5f}) {
  static uint64_t nextId = 1000;
  auto image = std::make_shared<engine::Image>();
  image->width = w;
  image->height = h;
  image->id = nextId++;
  image->rgba.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < image->rgba.size(); i += 4) {
    image->rgba[i] = r;
    image->rgba[i + 1] = g;
    image->rgba[i + 2] = b;
    image->rgba[i + 3] = 255;
  }
  return std::make_shared<engine::Sprite>("Test", image, engine::PixelRect{0, 0, w, h}, pivot);
}

inline engine::Camera* AddCamera(engine::Engine& engine, engine::Vec3 position = {0, 0, -100}) {
  engine::Node* node = engine.scene().CreateRoot("Camera");
  node->transform().SetLocalPosition(position);
  return node->AddComponent<engine::Camera>();
}

inline engine::SpriteRenderer* AddSprite(engine::Node* parent, const std::string& name, engine::Vec3 position,
                                         engine::Color color, engine::Vec3 scale = {1, 1, 1}) {
  engine::Node* node = parent->AddChild(name);
  node->transform().SetLocalPosition(position);
  node->transform().SetLocalScale(scale);
  auto* sprite = node->AddComponent<engine::SpriteRenderer>();
  sprite->SetSprite(MakeSprite());
  sprite->SetColor(color);
  return sprite;
}

// Labels as blocks of 10 × pixelSize pixels per character, counting calls.
class FakeRasterizer : public engine::TextRasterizer {
 public:
  std::optional<engine::PixelImage> Render(std::string_view utf8, int pixelSize,
                                           engine::TextAlignment) override {
    ++renders;
    lastPixelSize = pixelSize;
    return engine::PixelImage(int(utf8.size()) * 10, pixelSize);
  }
  bool Covers(std::string_view) override { return true; }
  int renders = 0;
  int lastPixelSize = 0;
};

}  // namespace rendertest
