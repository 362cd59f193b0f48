#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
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

// The picture of the next frame, drawn by stepping the engine once; an empty image (and a
// failed expectation) when the frame was not read back.
inline engine::PixelImage Capture(engine::Engine& engine, engine::RenderSystem& render) {
  std::optional<engine::PixelImage> shot;
  render.RequestScreenshot([&](std::optional<engine::PixelImage> pixels) { shot = std::move(pixels); });
  engine.Step(1.0 / 60);
  EXPECT_TRUE(shot.has_value()) << "the frame was not read back";
  return shot ? std::move(*shot) : engine::PixelImage();
}

// Choices of the chart scene below, where tests want other labels.
struct ChartStyle {
  // The label of the cell at (row, column); empty: the cell's name.
  std::function<std::string(int row, int column)> labelText;
  int labelFontSize = 300;
  engine::Color labelColor{0, 0, 0, 0.8f};
  engine::Color texturedTint{1, 1, 1, 0.7f};
};

struct ChartScene {
  std::vector<engine::SpriteRenderer*> cells;  // row by row
  std::vector<engine::TextMesh*> labels;       // one a cell, in the same order
  engine::SpriteRenderer* sheet = nullptr;
};

// Every kind of quad the app draws, under `root`: a chart of 8 × 6 cells of 100 units, each
// with a label, under a translucent sheet that spans a few of them, with a turned sprite (which
// no renderer fills as a rectangle) and a tinted textured one.
inline ChartScene AddChartScene(engine::Node* root, const ChartStyle& style = {}) {
  using namespace engine;
  ChartScene scene;
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 8; ++column) {
      const std::string name = "cell" + std::to_string(row) + std::to_string(column);
      Vec3 at{-420.0f + 120.0f * float(column), 300.0f - 120.0f * float(row), 0};
      scene.cells.push_back(
          AddSprite(root, name, at, {0.2f + 0.1f * float(column), 0.9f - 0.1f * float(row), 0.5f, 1}));
      Node* label = scene.cells.back()->node().AddChild("label");
      label->transform().SetLocalPosition({0, 0, -1});
      auto* text = label->AddComponent<TextMesh>();
      text->SetText(style.labelText ? style.labelText(row, column) : name);
      text->SetFontSize(style.labelFontSize);
      text->SetAnchor(TextAnchor::MiddleCenter);
      text->SetColor(style.labelColor);
      scene.labels.push_back(text);
    }
  scene.sheet = AddSprite(root, "sheet", {-300, 120, -2}, {1, 1, 1, 0.35f}, {2.5f, 1.5f, 1});
  AddSprite(root, "turned", {300, -150, -3}, {1, 0.5f, 0, 0.9f})
      ->node()
      .transform()
      .SetLocalRotation(Quat::FromEuler(0, 0, 30));
  Node* textured = root->AddChild("textured");
  textured->transform().SetLocalPosition({-60, -180, -3});
  auto* sprite = textured->AddComponent<SpriteRenderer>();
  sprite->SetSprite(MakeSprite(100, 100, 200, 100, 50));
  sprite->SetColor(style.texturedTint);
  return scene;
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
