#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRasterizer.h"
#include "engine/resources/Image.h"

namespace engine {
namespace {

// Labels are rasterised at the pixel size they appear on screen, within sane bounds: a
// one-pixel label is unreadable anyway and a huge one would only waste memory.
constexpr int kMinTextPixels = 1;
constexpr int kMaxTextPixels = 1024;
// Below this many pixels per em, letters run into each other. A label designed at least this
// large is never drawn smaller, however small the screen makes it; one designed smaller keeps
// its design size.
constexpr float kLegibleTextPixels = 10;

using ScreenMap = RenderSystem::ScreenMap;

// A point on the screen, put on a grid of 1/1024 pixel. Two quads that share an edge (the strips
// of a chart cell) reach it through their own transforms, so the same edge may come out a few
// millionths of a pixel apart; where it lies on the middle of a pixel, as it does in the middle
// of any cell an odd number of pixels wide, the renderers' rounding to whole pixels could then
// send one copy down and the other up and leave that pixel to whatever lies behind, a line
// through the cell. On the grid, copies that close are equal and round alike.
float OnGrid(float pixels) { return std::round(pixels * 1024.0f) / 1024.0f; }

ScreenVertex Project(const Mat4& world, const ScreenMap& map, float x, float y, float u, float v) {
  float wx = world.m[0][0] * x + world.m[1][0] * y + world.m[3][0];
  float wy = world.m[0][1] * x + world.m[1][1] * y + world.m[3][1];
  return {OnGrid(map.halfWidth + (wx - map.eyeX) * map.scale),
          OnGrid(map.halfHeight - (wy - map.eyeY) * map.scale), u, v};
}

// Corners of the local rectangle [x0, x1] × [y0, y1] (y up), texture mapped top to bottom.
ScreenQuad ProjectRect(const Mat4& world, const ScreenMap& map, float x0, float y0, float x1, float y1,
                       float u0, float v0, float u1, float v1, Color color) {
  ScreenQuad quad;
  quad.corners[0] = Project(world, map, x0, y1, u0, v0);
  quad.corners[1] = Project(world, map, x1, y1, u1, v0);
  quad.corners[2] = Project(world, map, x1, y0, u1, v1);
  quad.corners[3] = Project(world, map, x0, y0, u0, v1);
  quad.color = color;
  return quad;
}

// The pixels a quad can touch, with a pixel to spare on every side for the rasteriser's
// rounding, clipped to the screen. A quad with a corner that is not a finite number gets the
// whole screen.
PixelBox BoundsOf(const ScreenQuad& quad, int width, int height) {
  float x0 = quad.corners[0].x, x1 = x0, y0 = quad.corners[0].y, y1 = y0;
  for (const ScreenVertex& corner : quad.corners) {
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return {0, 0, width, height};
    x0 = std::min(x0, corner.x), x1 = std::max(x1, corner.x);
    y0 = std::min(y0, corner.y), y1 = std::max(y1, corner.y);
  }
  auto clampTo = [](float v, int limit) { return int(std::clamp(v, 0.0f, float(limit))); };
  return {clampTo(std::floor(x0) - 1, width), clampTo(std::floor(y0) - 1, height),
          clampTo(std::ceil(x1) + 1, width), clampTo(std::ceil(y1) + 1, height)};
}

// Whether a command is a plain colour quad whose rectangle, straight along the screen's axes,
// holds `box` with a pixel to spare on every side (so that no rule for pixels at the edges can
// leave one of the box undrawn).
bool Covers(const RenderSystem::Command& command, const PixelBox& box) {
  if (command.texture != 0) return false;
  const ScreenVertex* c = command.quad.corners;
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
  }
  for (int i = 0; i < 4; ++i)
    if ((c[i].x != x0 && c[i].x != x1) || (c[i].y != y0 && c[i].y != y1)) return false;
  // Two corners at each x and at each y: a rectangle, not a turned quad with a corner on an edge.
  int atX0 = 0, atY0 = 0;
  for (int i = 0; i < 4; ++i) atX0 += c[i].x == x0 ? 1 : 0, atY0 += c[i].y == y0 ? 1 : 0;
  if (atX0 != 2 || atY0 != 2) return false;
  return x0 <= float(box.x0 - 1) && y0 <= float(box.y0 - 1) && x1 >= float(box.x1 + 1) &&
         y1 >= float(box.y1 + 1);
}

bool CoversOpaquely(const RenderSystem::Command& command, const PixelBox& box) {
  return command.quad.color.a >= 1.0f && Covers(command, box);
}

bool IsPlainWhite(const Image& image) {
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    if (image.rgba[i] != 255 || image.rgba[i + 1] != 255 || image.rgba[i + 2] != 255 ||
        image.rgba[i + 3] != 255)
      return false;
  return true;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, Renderer& renderer, TextRasterizer* text)
    : engine_(engine), renderer_(renderer), text_(text) {
  RegisterRenderComponents();
  Camera::SetScreenSize(renderer.width(), renderer.height());
  hook_ = engine_.AddHook(Engine::Phase::Draw, [this] { DrawFrame(); });
  // Frame captures of the platform's services read back what this system draws.
  Platform::SetFrameSource([this](auto done) { RequestScreenshot(std::move(done)); });
  // Whatever was built before drawing existed has never been looked at.
  engine_.scene().MarkStructureChanged();
  engine_.scene().SetDrawn(true);
}

RenderSystem::~RenderSystem() {
  engine_.RemoveHook(hook_);
  engine_.scene().SetDrawn(false);
  Platform::SetFrameSource(nullptr);
  for (auto& [key, label] : labels_)
    if (label.texture) renderer_.DestroyTexture(label.texture);
  for (auto& [key, image] : images_)
    if (image.texture) renderer_.DestroyTexture(image.texture);
}

void RenderSystem::MarkDirty() {
  dirty_ = true;
  engine_.RequestFrame();
}

// A rebuild is what a change of the scene's structure brings, so the request is one.
void RenderSystem::RebuildNextFrame() { engine_.scene().MarkStructureChanged(); }

void RenderSystem::RequestScreenshot(std::function<void(std::optional<PixelImage>)> done) {
  screenshots_.push_back(std::move(done));
  engine_.RequestFrame();
}

std::vector<RenderSystem::Command> RenderSystem::lastCommands() const {
  std::vector<Command> commands;
  commands.reserve(order_.size());
  for (uint32_t index : order_)
    if (entries_[index].shown) commands.push_back(entries_[index].command);
  return commands;
}

bool RenderSystem::DrawFrame() {
  Scene& scene = engine_.scene();
  width_ = renderer_.width();
  height_ = renderer_.height();
  // Nobody told the camera of a new screen size before this frame, so whatever lays itself out
  // by the screen (during the frame, before drawing) has not seen it yet: it gets a frame more.
  if (Camera::screenSize() != Vec2{float(std::max(width_, 1)), float(std::max(height_, 1))})
    engine_.RequestFrame();
  Camera::SetScreenSize(width_, height_);
  Camera* camera = Camera::Main();
  haveCamera_ = camera != nullptr;
  map_ = {};
  if (camera) {
    Vec2 screen = Camera::screenSize();
    Vec3 eye = camera->transform().position();
    map_ = {camera->pixelsPerUnit(), screen.x * 0.5f, screen.y * 0.5f, eye.x, eye.y};
  }
  const Color background = camera ? camera->backgroundColor() : Color{0, 0, 0, 1};
  const bool sameView = haveCamera_ == previousHaveCamera_ && map_ == previousMap_ &&
                        background == previousBackground_ && width_ == previousWidth_ &&
                        height_ == previousHeight_;
  // Unless the whole picture is drawn anyway, the frame must know every box that changed: to
  // redraw just those on a kept picture, or to tell whether anything changed at all.
  const bool needDamage = !dirty_ && sameView;
  const bool mayDrawPart = needDamage && renderer_.keepsPicture();
  lastImage_ = nullptr;
  lastImageTexture_ = nullptr;
  damage_.Reset({0, 0, width_, height_});
  computedLastFrame_ = 0;
  changedEntries_ = 0;
  const bool resorted = sortNeeded_;
  bool changed = false;
  bool rebuilt = false;
  if (scene.structureChanged()) {
    rebuilt = true;
    std::vector<Command> before;
    if (needDamage) before = lastCommands();
    Rebuild();
    if (needDamage) FindDamage(before, lastCommands());
    changed = true;
  } else if (!sameView) {
    // Every quad moves with the view: compute them all, and draw in full below.
    UpdateRange(0, uint32_t(entries_.size()));
    for (size_t i = 0; i < scene.rootCount(); ++i) ClearMarks(*scene.root(i));
    changed = true;
  } else {
    for (size_t i = 0; i < scene.rootCount(); ++i)
      if (Node* root = scene.root(i); root->drawMarks.any()) {
        UpdateMarked(*root);
        changed = true;
      }
  }
  const bool reordered = resorted || sortNeeded_;
  if (sortNeeded_) SortOrder();
  if (changed) SweepCaches();
  previousMap_ = map_;
  previousHaveCamera_ = haveCamera_;

  // Only a fade's sheet changed: the frame is the underlay under the sheet's new colour.
  if (mayDrawPart && !rebuilt && !reordered && changedEntries_ == 1 && renderer_.keepsUnderlay() &&
      DrawFade(background)) {
    ++fadeFramesDrawn_;
    FinishFrame(background);
    return true;
  }
  // Any other change may be under the sheet.
  if (rebuilt || !sameView || dirty_ || changedEntries_ > 0) underlaySheet_ = kNoSheet;

  bool partial = mayDrawPart;
  if (partial) {
    if (damage_.empty() && screenshots_.empty()) return false;
    // Past half the screen, one plain pass is cheaper than clipped passes.
    if (damage_.area() * 2 > int64_t(width_) * height_) partial = false;
  } else if (!dirty_ && sameView && damage_.empty() && screenshots_.empty()) {
    // A picture that is not kept is redrawn whole, but only when something in it changed.
    return false;
  }

  if (partial) {
    for (const PixelBox& box : damage_.boxes()) DrawArea(background, &box, order_.size());
    ++partialFramesDrawn_;
  } else {
    damage_.Reset({0, 0, width_, height_});
    damage_.Add({0, 0, width_, height_});
    DrawArea(background, nullptr, order_.size());
  }
  dirty_ = false;
  FinishFrame(background);
  return true;
}

void RenderSystem::FinishFrame(Color background) {
  if (!screenshots_.empty()) {
    auto pixels = renderer_.ReadPixels();
    auto pending = std::move(screenshots_);
    screenshots_.clear();
    for (auto& done : pending) done(pixels);
  }
  renderer_.Present();
  ++framesDrawn_;
  previousBackground_ = background;
  previousWidth_ = width_;
  previousHeight_ = height_;
}

void RenderSystem::Rebuild() {
  Scene& scene = engine_.scene();
  entries_.clear();
  for (size_t i = 0; i < scene.rootCount(); ++i) Collect(*scene.root(i));
  scene.ClearStructureChanged();
  ++rebuilds_;
  for (Entry& entry : entries_) {
    entry.shown = Compute(entry, entry.z, entry.command);
    if (entry.shown) entry.bounds = BoundsOf(entry.command.quad, width_, height_);
  }
  computedLastFrame_ = entries_.size();
  order_.resize(entries_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  SortOrder();
}

void RenderSystem::Collect(Node& node) {
  node.drawMarks = {};
  const uint32_t first = uint32_t(entries_.size());
  if (node.isDestroyed()) {
    // Going away at the end of the frame; nothing below it is drawn any more.
    node.drawSlots = {first, 0, first};
    return;
  }
  for (auto& component : node.components()) {
    // Both classes are final, so comparing the exact type is enough.
    const Component& c = *component;  // typeid of a plain reference: no call inside typeid
    const std::type_info& type = typeid(c);
    if (type == typeid(SpriteRenderer))
      entries_.push_back({&node, static_cast<const SpriteRenderer*>(component.get()), nullptr});
    else if (type == typeid(TextMesh))
      entries_.push_back({&node, nullptr, static_cast<const TextMesh*>(component.get())});
  }
  const uint32_t own = uint32_t(entries_.size()) - first;
  for (size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i));
  node.drawSlots = {first, own, uint32_t(entries_.size())};
}

void RenderSystem::UpdateMarked(Node& node) {
  const Node::DrawMarks marks = node.drawMarks;
  const Node::DrawSlots& slots = node.drawSlots;
  if (marks.subtree || node.isDestroyed()) {
    if (!node.isDestroyed()) UpdateRange(slots.first, slots.end);
    // Everything below was recomputed with this node (or goes away with it), so the marks below
    // go too. A mark left set below would swallow every later change there: marking stops at a
    // node already marked.
    ClearMarks(node);
    return;
  }
  node.drawMarks = {};
  if (marks.own) UpdateRange(slots.first, slots.first + slots.own);
  if (!marks.descendant) return;
  for (size_t i = 0; i < node.childCount(); ++i)
    if (Node* child = node.child(i); child->drawMarks.any()) UpdateMarked(*child);
}

void RenderSystem::ClearMarks(Node& node) {
  const bool descendant = node.drawMarks.descendant;
  node.drawMarks = {};
  if (!descendant) return;
  for (size_t i = 0; i < node.childCount(); ++i)
    if (Node* child = node.child(i); child->drawMarks.any()) ClearMarks(*child);
}

void RenderSystem::UpdateRange(uint32_t first, uint32_t end) {
  end = std::min(end, uint32_t(entries_.size()));
  for (uint32_t i = first; i < end; ++i) {
    Entry& entry = entries_[i];
    float z = entry.z;
    Command command{};
    const bool shown = Compute(entry, z, command);
    ++computedLastFrame_;
    if (z != entry.z) {
      entry.z = z;
      sortNeeded_ = true;
    } else if (shown == entry.shown && (!shown || command == entry.command)) {
      continue;
    }
    ++changedEntries_;
    lastChanged_ = i;
    lastChangedWasShown_ = entry.shown;
    if (entry.shown) damage_.Add(entry.bounds);
    entry.shown = shown;
    if (!shown) continue;
    entry.command = command;
    entry.bounds = BoundsOf(command.quad, width_, height_);
    damage_.Add(entry.bounds);
  }
}

bool RenderSystem::Compute(const Entry& entry, float& z, Command& command) {
  const Node& node = *entry.node;
  const Mat4& world = node.transform().world();
  z = world.Translation().z;
  if (!haveCamera_ || !node.activeInHierarchy()) return false;
  return entry.sprite ? ComputeSprite(*entry.sprite, world, command)
                      : ComputeText(*entry.text, world, command);
}

void RenderSystem::SortOrder() {
  // Back to front: larger z first; equal z keeps tree order.
  std::stable_sort(order_.begin(), order_.end(),
                   [this](uint32_t a, uint32_t b) { return entries_[a].z > entries_[b].z; });
  sortNeeded_ = false;
}

bool RenderSystem::DrawFade(Color background) {
  Entry& sheet = entries_[lastChanged_];
  const PixelBox screen{0, 0, width_, height_};
  const bool translucent = sheet.shown && Covers(sheet.command, screen) && sheet.command.quad.color.a < 1.0f;
  // A sheet that went away leaves its underlay, if the one saved is still what lies under it.
  if (!translucent && !(underlaySheet_ == lastChanged_ && !sheet.shown)) return false;
  const size_t count = order_.size();
  const size_t at = size_t(std::find(order_.begin(), order_.end(), lastChanged_) - order_.begin());
  if (at == count) return false;
  if (underlaySheet_ != lastChanged_) {
    bool above = false;
    for (size_t i = at + 1; i < count && !above; ++i) above = entries_[order_[i]].shown;
    // The picture kept from the last frame is the underlay when the sheet was not in it and nothing
    // was drawn over where it is now; otherwise what lies under the sheet is drawn first.
    if (lastChangedWasShown_ || above) DrawArea(background, nullptr, at);
    renderer_.SaveUnderlay();
    underlaySheet_ = lastChanged_;
  }
  renderer_.DrawOverUnderlay(sheet.shown ? sheet.command.quad.color : Color{0, 0, 0, 0});
  DrawEntries(nullptr, at + 1, count);
  damage_.Reset(screen);
  damage_.Add(screen);
  return true;
}

void RenderSystem::DrawArea(Color background, const PixelBox* area, size_t end) {
  const size_t start = CoveredStart(area, end);
  if (start != kNotCovered && renderer_.keepsPicture())
    renderer_.BeginCoveredArea(background, area ? *area : PixelBox{0, 0, width_, height_});
  else if (area)
    renderer_.BeginArea(background, *area);
  else
    renderer_.BeginFrame(background);
  DrawEntries(area, start == kNotCovered ? 0 : start, end);
}

size_t RenderSystem::CoveredStart(const PixelBox* area, size_t end) const {
  // Nothing under a plain quad of full opacity that covers the whole area shows through it, so
  // drawing starts with the last such quad: while a black sheet hides the screen (a layout being
  // built behind it), a frame costs one fill instead of the whole picture under the sheet, and
  // the area needs no clear before it.
  const PixelBox whole = area ? *area : PixelBox{0, 0, width_, height_};
  for (size_t i = end; i-- > 0;) {
    const Entry& entry = entries_[order_[i]];
    if (entry.shown && (!area || entry.bounds.Intersects(*area)) && CoversOpaquely(entry.command, whole))
      return i;
  }
  return kNotCovered;
}

void RenderSystem::DrawEntries(const PixelBox* area, size_t start, size_t count) {
  auto drawn = [&](const Entry& entry) { return entry.shown && (!area || entry.bounds.Intersects(*area)); };
  while (start < count) {
    if (!drawn(entries_[order_[start]])) {
      ++start;
      continue;
    }
    TextureId texture = entries_[order_[start]].command.texture;
    batch_.clear();
    size_t end = start;
    for (; end < count; ++end) {
      const Entry& entry = entries_[order_[end]];
      if (!drawn(entry)) continue;
      if (entry.command.texture != texture) break;
      batch_.push_back(entry.command.quad);
    }
    renderer_.DrawQuads(texture, batch_);
    start = end;
  }
}

void RenderSystem::FindDamage(const std::vector<Command>& before, const std::vector<Command>& after) {
  auto add = [&](const Command& command) { damage_.Add(BoundsOf(command.quad, width_, height_)); };
  // Both lists are in drawing order. Walking them side by side and skipping equal quads pairs
  // up what stayed; a quad that was only inserted or removed is found by looking a few places
  // ahead, so the quads after it are not taken for changed. Whatever is left unpaired differs.
  // Any pairing of equal quads in order is a correct answer: at a pixel outside every damaged
  // box, both frames draw the same quads in the same order.
  constexpr size_t kLookAhead = 4;
  const size_t oldCount = before.size(), newCount = after.size();
  size_t i = 0, j = 0;
  while (i < oldCount && j < newCount) {
    if (before[i] == after[j]) {
      ++i, ++j;
      continue;
    }
    bool resynced = false;
    for (size_t k = 1; k <= kLookAhead && !resynced; ++k) {
      if (i + k < oldCount && before[i + k] == after[j]) {
        for (size_t m = i; m < i + k; ++m) add(before[m]);
        i += k;
        resynced = true;
      } else if (j + k < newCount && before[i] == after[j + k]) {
        for (size_t m = j; m < j + k; ++m) add(after[m]);
        j += k;
        resynced = true;
      }
    }
    if (!resynced) {
      add(before[i++]);
      add(after[j++]);
    }
  }
  for (; i < oldCount; ++i) add(before[i]);
  for (; j < newCount; ++j) add(after[j]);
}

bool RenderSystem::ComputeSprite(const SpriteRenderer& renderer, const Mat4& world, Command& command) {
  const auto& sprite = renderer.sprite();
  if (!sprite || !sprite->image() || renderer.color().a <= 0) return false;
  const ImageTexture* texture = TextureFor(sprite->image());
  if (!texture) return false;
  const Image& image = *sprite->image();
  Vec2 size = sprite->size();
  Vec2 pivot = sprite->pivot();
  float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
  const PixelRect& r = sprite->rect();
  float u0 = float(r.x) / float(image.width), u1 = float(r.x + r.w) / float(image.width);
  float v0 = float(r.y) / float(image.height), v1 = float(r.y + r.h) / float(image.height);
  command.texture = texture->plainWhite ? 0 : texture->texture;
  command.quad = ProjectRect(world, map_, x0, y0, x0 + size.x, y0 + size.y, u0, v0, u1, v1, renderer.color());
  return true;
}

bool RenderSystem::ComputeText(const TextMesh& text, const Mat4& world, Command& command) {
  if (!text_ || text.text().empty() || text.color().a <= 0) return false;
  float em = text.emUnits();
  const float scaleY = world.AxisScale(1);
  const float pixelsPerUnit = scaleY * map_.scale;
  float onScreen = em * pixelsPerUnit;
  if (!(onScreen >= 0.5f)) return false;
  // Design units are pixels of the design area, so em × the world scale is the design size.
  const float designSize = em * scaleY;
  const float legible = std::max(onScreen, std::min(kLegibleTextPixels, designSize));
  int pixelSize = std::clamp(int(std::lround(legible)), kMinTextPixels, kMaxTextPixels);
  const Label* label = LabelFor(text, pixelSize);
  if (!label || !label->texture) return false;
  // The raster is drawn at its own size: one raster pixel is one screen pixel.
  float unitsPerPixel = 1.0f / pixelsPerUnit;
  float w = float(label->width) * unitsPerPixel, h = float(label->height) * unitsPerPixel;
  int anchor = int(text.anchor());
  int column = anchor % 3, row = anchor / 3;
  float x0 = column == 0 ? 0 : column == 1 ? -w / 2 : -w;
  float yTop = row == 0 ? 0 : row == 1 ? h / 2 : h;
  command.texture = label->texture;
  command.quad = ProjectRect(world, map_, x0, yTop - h, x0 + w, yTop, 0, 0, 1, 1, text.color());
  // An upright label of even scale is drawn pixel for pixel: its raster's top-left corner on a
  // whole pixel and its size the raster's own. A label stretched by a few hundredths or placed
  // between pixels would otherwise be resampled, and small text blurs when it is.
  const float scaleX = world.AxisScale(0);
  const bool upright = world.m[0][1] == 0 && world.m[1][0] == 0 && world.m[0][0] > 0 && world.m[1][1] > 0;
  if (upright && std::abs(scaleX - scaleY) <= 0.05f * scaleY) {
    const float left = std::round(command.quad.corners[0].x), top = std::round(command.quad.corners[0].y);
    const float right = left + float(label->width), bottom = top + float(label->height);
    ScreenQuad& q = command.quad;
    q.corners[0].x = q.corners[3].x = left;
    q.corners[1].x = q.corners[2].x = right;
    q.corners[0].y = q.corners[1].y = top;
    q.corners[2].y = q.corners[3].y = bottom;
  }
  return true;
}

const RenderSystem::Label* RenderSystem::LabelFor(const TextMesh& text, int pixelSize) {
  Label& label = labels_[&text];
  bool same = label.owner.get() == &text && label.text == text.text() && label.pixelSize == pixelSize &&
              label.alignment == text.alignment();
  if (same) return &label;
  if (label.texture) renderer_.DestroyTexture(label.texture);
  label = Label{};
  label.owner = Ref<Component>(const_cast<TextMesh*>(&text));
  label.text = text.text();
  label.pixelSize = pixelSize;
  label.alignment = text.alignment();
  if (auto raster = text_->Render(text.text(), pixelSize, text.alignment()); raster && !raster->empty()) {
    label.texture = renderer_.CreateTexture(*raster);
    label.width = raster->width();
    label.height = raster->height();
  }
  return &label;
}

const RenderSystem::ImageTexture* RenderSystem::TextureFor(const std::shared_ptr<const Image>& image) {
  // Every bar of the chart is the same white rectangle, so the last answer is checked first.
  if (lastImage_ == image.get() && lastImageTexture_) return lastImageTexture_;
  auto it = images_.find(image.get());
  if (it != images_.end() && it->second.image.lock() == image) {
    lastImage_ = image.get();
    lastImageTexture_ = &it->second;
    return &it->second;
  }
  if (it != images_.end() && it->second.texture) renderer_.DestroyTexture(it->second.texture);
  if (image->width <= 0 || image->height <= 0 ||
      image->rgba.size() < size_t(image->width) * image->height * 4)
    return nullptr;
  ImageTexture entry;
  entry.image = image;
  entry.plainWhite = IsPlainWhite(*image);
  if (!entry.plainWhite) {
    PixelImage pixels(image->width, image->height);
    std::copy(image->rgba.begin(), image->rgba.begin() + ptrdiff_t(pixels.width()) * pixels.height() * 4,
              pixels.data());
    entry.texture = renderer_.CreateTexture(pixels);
  }
  lastImage_ = image.get();
  lastImageTexture_ = &(images_[image.get()] = std::move(entry));
  return lastImageTexture_;
}

void RenderSystem::SweepCaches() {
  lastImage_ = nullptr;
  lastImageTexture_ = nullptr;
  for (auto it = labels_.begin(); it != labels_.end();) {
    if (it->second.owner) {
      ++it;
      continue;
    }
    if (it->second.texture) renderer_.DestroyTexture(it->second.texture);
    it = labels_.erase(it);
  }
  for (auto it = images_.begin(); it != images_.end();) {
    if (!it->second.image.expired()) {
      ++it;
      continue;
    }
    if (it->second.texture) renderer_.DestroyTexture(it->second.texture);
    it = images_.erase(it);
  }
}

}  // namespace engine
