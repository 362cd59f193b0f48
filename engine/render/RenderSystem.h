#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace engine {

class Camera;
class Component;
class Engine;
struct Image;
class Node;
class TextMesh;
class TextRasterizer;

// Draws the scene from the engine's Draw phase. Every frame it builds the list of what is
// visible (every active SpriteRenderer and TextMesh, back to front by world z, larger z first,
// then in tree order) as screen quads, and draws only when that list differs from the one last
// drawn, or when a backend reported that the picture was lost (expose, resize). An unchanged
// scene therefore costs a tree walk and no drawing at all.
//
// When the renderer keeps its picture between frames (the headless surface), a changed frame
// redraws only where it changed: the screen boxes of the quads that changed, appeared or went
// away since the last drawn frame are cleared and every quad that reaches into them is drawn
// again, clipped to them, in the same order as a full frame would draw it. The first frame, a
// lost picture, a new screen size or background, and changes covering most of the screen are
// drawn in full.
//
// Sprite images and labels become renderer textures once and stay cached: an image for as long
// as it lives, a label until its text, size or alignment changes or its TextMesh goes away.
class RenderSystem {
 public:
  // `text` may be null: labels are then left out.
  RenderSystem(Engine& engine, Renderer& renderer, TextRasterizer* text);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The picture on screen is gone or the screen changed size: draw the next frame in full.
  void MarkDirty() { dirty_ = true; }
  // The next drawn frame is read back and handed to `done` (nothing when the backend cannot
  // read pixels). The request itself makes that frame be drawn (on a kept picture only what
  // changed, which leaves the same pixels as a full redraw).
  void RequestScreenshot(std::function<void(std::optional<PixelImage>)> done);

  // What the Draw hook runs: builds the list and draws it if something changed. Returns true
  // when a frame was drawn.
  bool DrawFrame();

  uint64_t framesDrawn() const { return framesDrawn_; }
  // Frames of those that redrew only a part of the picture, and the boxes the last one redrew.
  uint64_t partialFramesDrawn() const { return partialFramesDrawn_; }
  const std::vector<PixelBox>& lastRedrawnBoxes() const { return damage_.boxes(); }
  // One quad of the last list built, with the texture it is drawn with.
  struct Command {
    TextureId texture;
    ScreenQuad quad;
    friend bool operator==(const Command&, const Command&) = default;
  };
  const std::vector<Command>& lastCommands() const { return previous_; }

  // World to screen for the camera of this frame, worked out once per frame rather than per
  // vertex: the camera's position and the screen size do not change while the list is built.
  struct ScreenMap {
    float scale, halfWidth, halfHeight, eyeX, eyeY;
  };

 private:
  struct Item {
    float z;
    Command command;
  };
  struct Label {
    Ref<Component> owner;
    std::string text;
    int pixelSize = 0;
    TextAlignment alignment = TextAlignment::Left;
    TextureId texture = 0;
    int width = 0;
    int height = 0;
  };
  struct ImageTexture {
    std::weak_ptr<const Image> image;
    TextureId texture = 0;
    // A fully opaque white image is drawn as plain colour quads: same picture, far cheaper.
    bool plainWhite = false;
  };

  void Walk(Node& node, const Mat4& parentWorld, const ScreenMap& map);
  void AddSprite(const class SpriteRenderer& sprite, const Mat4& world, const ScreenMap& map);
  void AddText(const TextMesh& text, const Mat4& world, const ScreenMap& map);
  // Fills damage_ with the boxes of what differs between previous_ (on screen) and current_.
  void FindDamage(int width, int height);
  // Draws current_ in batches of one texture; with `area`, only the quads that reach into it.
  void DrawCommands(const PixelBox* area);
  const Label* LabelFor(const TextMesh& text, int pixelSize);
  const ImageTexture* TextureFor(const std::shared_ptr<const Image>& image);
  void SweepCaches();

  Engine& engine_;
  Renderer& renderer_;
  TextRasterizer* text_;
  int hook_ = 0;
  bool dirty_ = true;
  uint64_t framesDrawn_ = 0;
  uint64_t partialFramesDrawn_ = 0;
  DamageRegion damage_;
  std::vector<PixelBox> currentBounds_;
  std::vector<Item> items_;
  std::vector<Command> current_;
  std::vector<Command> previous_;
  std::vector<ScreenQuad> batch_;
  Color previousBackground_{};
  int previousWidth_ = 0;
  int previousHeight_ = 0;
  std::vector<std::function<void(std::optional<PixelImage>)>> screenshots_;
  std::unordered_map<const TextMesh*, Label> labels_;
  std::unordered_map<const Image*, ImageTexture> images_;
  // Valid while one list is being built: the image looked up last and its entry.
  const Image* lastImage_ = nullptr;
  const ImageTexture* lastImageTexture_ = nullptr;
};

}  // namespace engine
