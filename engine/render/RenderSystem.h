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
#include "engine/core/PixelImage.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace engine {

class Camera;
class Component;
class Engine;
struct Image;
class Node;
class SpriteRenderer;
class TextMesh;
class TextRasterizer;

// Draws the scene from the engine's Draw phase: every SpriteRenderer and TextMesh that is
// active in the hierarchy and visible, back to front by world z (larger z first), then in tree
// order, as screen quads.
//
// It keeps one entry per drawable component of the scene, active or not, in tree order, with
// the quad it last made. Changes mark the nodes they touch (Node::DrawMarks): a frame recomputes
// only the entries under marked nodes, reached from the roots through the marks, and an
// unchanged frame looks at the roots and stops. Adding, removing or reordering nodes or
// components (Scene::structureChanged) rebuilds the entries from a walk of the whole tree, as
// does a change of the camera's view or of the screen.
//
// When the renderer keeps its picture between frames (the headless surface), a changed frame
// redraws only where it changed: the screen boxes of the quads that changed, appeared or went
// away since the last drawn frame are cleared and every quad that reaches into them is drawn
// again, clipped to them, in the same order as a full frame would draw it. The first frame, a
// lost picture, a new view, and changes covering most of the screen are drawn in full.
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
  void MarkDirty();
  // The next drawn frame is read back and handed to `done` (nothing when the backend cannot
  // read pixels). The request itself makes that frame be drawn (on a kept picture only what
  // changed, which leaves the same pixels as a full redraw).
  void RequestScreenshot(std::function<void(std::optional<PixelImage>)> done);

  // What the Draw hook runs: brings the entries up to date and draws if something changed.
  // Returns true when a frame was drawn.
  bool DrawFrame();

  uint64_t framesDrawn() const { return framesDrawn_; }
  // Frames of those that redrew only a part of the picture, and the boxes the last one redrew.
  uint64_t partialFramesDrawn() const { return partialFramesDrawn_; }
  const std::vector<PixelBox>& lastRedrawnBoxes() const { return damage_.boxes(); }
  // Frames of those that were a fade's sheet over the renderer's underlay (see DrawFade).
  uint64_t fadeFramesDrawn() const { return fadeFramesDrawn_; }
  // How often the entries were rebuilt from a walk of the whole tree, and how many entries the
  // last frame computed anew (all of them after a rebuild).
  uint64_t rebuilds() const { return rebuilds_; }
  size_t entriesComputedLastFrame() const { return computedLastFrame_; }
  // Makes the next frame rebuild every entry from the tree, whatever was marked: a frame drawn
  // after it shows what the scene holds, with no reliance on the marks.
  void RebuildNextFrame();

  // One quad of what is drawn, with the texture it is drawn with.
  struct Command {
    TextureId texture;
    ScreenQuad quad;
    friend bool operator==(const Command&, const Command&) = default;
  };
  // What the last frame drew (or would have drawn, when nothing changed), in drawing order.
  std::vector<Command> lastCommands() const;

  // World to screen for the camera of this frame, worked out once per frame rather than per
  // vertex: the camera's position and the screen size do not change while the list is built.
  struct ScreenMap {
    float scale = 0, halfWidth = 0, halfHeight = 0, eyeX = 0, eyeY = 0;
    friend bool operator==(const ScreenMap&, const ScreenMap&) = default;
  };

 private:
  struct Entry {
    Node* node = nullptr;
    // Exactly one of the two is set.
    const SpriteRenderer* sprite = nullptr;
    const TextMesh* text = nullptr;
    bool shown = false;
    float z = 0;
    Command command{};
    PixelBox bounds;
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

  // Entries of the whole tree, in tree order; clears every mark.
  void Rebuild();
  void Collect(Node& node);
  // Marked nodes, from the roots down through the marks; clears the marks on the way.
  void UpdateMarked(Node& node);
  static void ClearMarks(Node& node);
  // Computes entries [first, end) anew and adds the boxes of those that changed to damage_.
  void UpdateRange(uint32_t first, uint32_t end);
  // What one entry draws now: false when nothing (inactive, invisible, no camera).
  bool Compute(const Entry& entry, float& z, Command& command);
  bool ComputeSprite(const SpriteRenderer& sprite, const Mat4& world, Command& command);
  bool ComputeText(const TextMesh& text, const Mat4& world, Command& command);
  void SortOrder();
  // Fills damage_ with the boxes of what differs between two drawn lists.
  void FindDamage(const std::vector<Command>& before, const std::vector<Command>& after);
  // Draws the shown entries of order_[start, end) in order, in batches of one texture; with
  // `area`, only the quads that reach into it.
  void DrawEntries(const PixelBox* area, size_t start, size_t end);
  // The shown entries of order_[0, end) drawn afresh over `area` (a box of the kept picture, or
  // the whole frame when null), from the last one that covers it opaquely.
  void DrawArea(Color background, const PixelBox* area, size_t end);
  // The place in order_[0, end) of the last shown quad that covers `area` (the screen when null)
  // opaquely, or kNotCovered.
  size_t CoveredStart(const PixelBox* area, size_t end) const;
  static constexpr size_t kNotCovered = ~size_t(0);
  // The frame when the one entry that changed is a plain translucent quad over the whole screen
  // (a fade's sheet), or is one that went away with its underlay still saved: the renderer's
  // underlay, saved when needed, under the sheet's colour, then whatever is drawn over the sheet.
  // False, having drawn nothing, when the change is anything else.
  bool DrawFade(Color background);
  // Hands the drawn picture to waiting screenshots, presents it and notes what it was drawn for.
  void FinishFrame(Color background);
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
  uint64_t fadeFramesDrawn_ = 0;
  uint64_t rebuilds_ = 0;
  size_t computedLastFrame_ = 0;
  DamageRegion damage_;
  // Entries that changed in this frame's update, and the last of them with whether it was shown.
  size_t changedEntries_ = 0;
  uint32_t lastChanged_ = 0;
  bool lastChangedWasShown_ = false;
  // The entry whose underlay the renderer holds: what every entry under it draws now.
  static constexpr uint32_t kNoSheet = ~uint32_t(0);
  uint32_t underlaySheet_ = kNoSheet;
  std::vector<Entry> entries_;
  // Indices of entries_ in drawing order.
  std::vector<uint32_t> order_;
  bool sortNeeded_ = false;
  std::vector<ScreenQuad> batch_;
  // The view of this frame while entries are computed.
  ScreenMap map_{};
  bool haveCamera_ = false;
  int width_ = 0;
  int height_ = 0;
  // The view the entries were last computed for, and the background last drawn.
  ScreenMap previousMap_{};
  bool previousHaveCamera_ = false;
  Color previousBackground_{};
  int previousWidth_ = 0;
  int previousHeight_ = 0;
  std::vector<std::function<void(std::optional<PixelImage>)>> screenshots_;
  std::unordered_map<const TextMesh*, Label> labels_;
  std::unordered_map<const Image*, ImageTexture> images_;
  // The image looked up last and its entry; consecutive sprites nearly always share an image.
  const Image* lastImage_ = nullptr;
  const ImageTexture* lastImageTexture_ = nullptr;
};

}  // namespace engine
