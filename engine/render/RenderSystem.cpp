#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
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

float ColumnLength(const Mat4& m, int column) {
  return std::sqrt(m.m[column][0] * m.m[column][0] + m.m[column][1] * m.m[column][1] +
                   m.m[column][2] * m.m[column][2]);
}

using ScreenMap = RenderSystem::ScreenMap;

ScreenVertex Project(const Mat4& world, const ScreenMap& map, float x, float y, float u, float v) {
  float wx = world.m[0][0] * x + world.m[1][0] * y + world.m[3][0];
  float wy = world.m[0][1] * x + world.m[1][1] * y + world.m[3][1];
  return {map.halfWidth + (wx - map.eyeX) * map.scale, map.halfHeight - (wy - map.eyeY) * map.scale, u, v};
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

// Parent × local. Nearly every node of an interface is unrotated, and for those the local
// matrix is only a scale and a translation, which saves the quaternion work of a full TRS.
Mat4 ChildWorld(const Mat4& parent, const Transform& t) {
  if (!(t.localRotation() == Quat{}))
    return parent * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  const Vec3& p = t.localPosition();
  const Vec3& s = t.localScale();
  Mat4 out;
  for (int row = 0; row < 4; ++row) {
    out.m[0][row] = parent.m[0][row] * s.x;
    out.m[1][row] = parent.m[1][row] * s.y;
    out.m[2][row] = parent.m[2][row] * s.z;
    out.m[3][row] =
        parent.m[0][row] * p.x + parent.m[1][row] * p.y + parent.m[2][row] * p.z + parent.m[3][row];
  }
  return out;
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
}

RenderSystem::~RenderSystem() {
  engine_.RemoveHook(hook_);
  Platform::SetFrameSource(nullptr);
  for (auto& [key, label] : labels_)
    if (label.texture) renderer_.DestroyTexture(label.texture);
  for (auto& [key, image] : images_)
    if (image.texture) renderer_.DestroyTexture(image.texture);
}

void RenderSystem::RequestScreenshot(std::function<void(std::optional<PixelImage>)> done) {
  screenshots_.push_back(std::move(done));
}

bool RenderSystem::DrawFrame() {
  Camera::SetScreenSize(renderer_.width(), renderer_.height());
  items_.clear();
  Camera* camera = Camera::Main();
  if (camera) {
    Scene& scene = engine_.scene();
    Vec2 screen = Camera::screenSize();
    Vec3 eye = camera->transform().position();
    ScreenMap map{camera->pixelsPerUnit(), screen.x * 0.5f, screen.y * 0.5f, eye.x, eye.y};
    Mat4 identity;
    for (size_t i = 0; i < scene.rootCount(); ++i)
      if (Node* root = scene.root(i)) Walk(*root, identity, map);
  }
  // Back to front: larger z first; equal z keeps tree order.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.z > b.z; });
  current_.clear();
  current_.reserve(items_.size());
  for (auto& item : items_) current_.push_back(item.command);
  SweepCaches();

  Color background = camera ? camera->backgroundColor() : Color{0, 0, 0, 1};
  const int width = renderer_.width(), height = renderer_.height();
  const bool sameView =
      background == previousBackground_ && width == previousWidth_ && height == previousHeight_;
  bool partial = !dirty_ && sameView && renderer_.keepsPicture();
  if (partial) {
    FindDamage(width, height);
    if (damage_.empty() && screenshots_.empty()) return false;
    // Past half the screen, one plain pass is cheaper than clipped passes.
    if (damage_.area() * 2 > int64_t(width) * height) partial = false;
  } else if (!dirty_ && sameView && screenshots_.empty() && current_ == previous_) {
    return false;
  }

  if (partial) {
    currentBounds_.clear();
    currentBounds_.reserve(current_.size());
    for (const Command& command : current_) currentBounds_.push_back(BoundsOf(command.quad, width, height));
    for (const PixelBox& box : damage_.boxes()) {
      renderer_.BeginArea(background, box);
      DrawCommands(&box);
    }
    ++partialFramesDrawn_;
  } else {
    damage_.Reset({0, 0, width, height});
    damage_.Add({0, 0, width, height});
    renderer_.BeginFrame(background);
    DrawCommands(nullptr);
  }
  if (!screenshots_.empty()) {
    auto pixels = renderer_.ReadPixels();
    auto pending = std::move(screenshots_);
    screenshots_.clear();
    for (auto& done : pending) done(pixels);
  }
  renderer_.Present();
  ++framesDrawn_;
  dirty_ = false;
  std::swap(previous_, current_);
  previousBackground_ = background;
  previousWidth_ = width;
  previousHeight_ = height;
  return true;
}

void RenderSystem::DrawCommands(const PixelBox* area) {
  size_t start = 0;
  while (start < current_.size()) {
    if (area && !currentBounds_[start].Intersects(*area)) {
      ++start;
      continue;
    }
    TextureId texture = current_[start].texture;
    batch_.clear();
    size_t end = start;
    for (; end < current_.size(); ++end) {
      if (area && !currentBounds_[end].Intersects(*area)) continue;
      if (current_[end].texture != texture) break;
      batch_.push_back(current_[end].quad);
    }
    renderer_.DrawQuads(texture, batch_);
    start = end;
  }
}

void RenderSystem::FindDamage(int width, int height) {
  damage_.Reset({0, 0, width, height});
  auto add = [&](const Command& command) { damage_.Add(BoundsOf(command.quad, width, height)); };
  // Both lists are in drawing order. Walking them side by side and skipping equal quads pairs
  // up what stayed; a quad that was only inserted or removed is found by looking a few places
  // ahead, so the quads after it are not taken for changed. Whatever is left unpaired differs.
  // Any pairing of equal quads in order is a correct answer: at a pixel outside every damaged
  // box, both frames draw the same quads in the same order.
  constexpr size_t kLookAhead = 4;
  const size_t oldCount = previous_.size(), newCount = current_.size();
  size_t i = 0, j = 0;
  while (i < oldCount && j < newCount) {
    if (previous_[i] == current_[j]) {
      ++i, ++j;
      continue;
    }
    bool resynced = false;
    for (size_t k = 1; k <= kLookAhead && !resynced; ++k) {
      if (i + k < oldCount && previous_[i + k] == current_[j]) {
        for (size_t m = i; m < i + k; ++m) add(previous_[m]);
        i += k;
        resynced = true;
      } else if (j + k < newCount && previous_[i] == current_[j + k]) {
        for (size_t m = j; m < j + k; ++m) add(current_[m]);
        j += k;
        resynced = true;
      }
    }
    if (!resynced) {
      add(previous_[i++]);
      add(current_[j++]);
    }
  }
  for (; i < oldCount; ++i) add(previous_[i]);
  for (; j < newCount; ++j) add(current_[j]);
}

void RenderSystem::Walk(Node& node, const Mat4& parentWorld, const ScreenMap& map) {
  if (!node.activeSelf() || node.isDestroyed()) return;
  const Transform& t = node.transform();
  Mat4 world = ChildWorld(parentWorld, t);
  for (auto& component : node.components()) {
    if (auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get()))
      AddSprite(*sprite, world, map);
    else if (auto* text = dynamic_cast<const TextMesh*>(component.get()))
      AddText(*text, world, map);
  }
  for (size_t i = 0; i < node.childCount(); ++i) Walk(*node.child(i), world, map);
}

void RenderSystem::AddSprite(const SpriteRenderer& renderer, const Mat4& world, const ScreenMap& map) {
  const auto& sprite = renderer.sprite();
  if (!sprite || !sprite->image() || renderer.color().a <= 0) return;
  const ImageTexture* texture = TextureFor(sprite->image());
  if (!texture) return;
  const Image& image = *sprite->image();
  Vec2 size = sprite->size();
  Vec2 pivot = sprite->pivot();
  float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
  const PixelRect& r = sprite->rect();
  float u0 = float(r.x) / float(image.width), u1 = float(r.x + r.w) / float(image.width);
  float v0 = float(r.y) / float(image.height), v1 = float(r.y + r.h) / float(image.height);
  ScreenQuad quad =
      ProjectRect(world, map, x0, y0, x0 + size.x, y0 + size.y, u0, v0, u1, v1, renderer.color());
  items_.push_back({world.Translation().z, {texture->plainWhite ? 0 : texture->texture, quad}});
}

void RenderSystem::AddText(const TextMesh& text, const Mat4& world, const ScreenMap& map) {
  if (!text_ || text.text().empty() || text.color().a <= 0) return;
  float em = text.emUnits();
  float onScreen = em * ColumnLength(world, 1) * map.scale;
  if (!(onScreen >= 0.5f)) return;
  int pixelSize = std::clamp(int(std::lround(onScreen)), kMinTextPixels, kMaxTextPixels);
  const Label* label = LabelFor(text, pixelSize);
  if (!label || !label->texture) return;
  // The raster is pixelSize pixels per em; in local units one raster pixel is em / pixelSize.
  float unitsPerPixel = em / float(pixelSize);
  float w = float(label->width) * unitsPerPixel, h = float(label->height) * unitsPerPixel;
  int anchor = int(text.anchor());
  int column = anchor % 3, row = anchor / 3;
  float x0 = column == 0 ? 0 : column == 1 ? -w / 2 : -w;
  float yTop = row == 0 ? 0 : row == 1 ? h / 2 : h;
  ScreenQuad quad = ProjectRect(world, map, x0, yTop - h, x0 + w, yTop, 0, 0, 1, 1, text.color());
  items_.push_back({world.Translation().z, {label->texture, quad}});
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
  // Consecutive sprites nearly always share their image (every bar of the chart is the same
  // white rectangle), so the last answer is checked first.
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
