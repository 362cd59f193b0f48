#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

struct CameraStatics {
  Vec2 screen{1280, 720};
  std::vector<Ref<Camera>> enabled;
};

CameraStatics& Statics() { return Engine::Current().Statics<CameraStatics>(); }

}  // namespace

void Camera::SetScreenSize(int widthPixels, int heightPixels) {
  Statics().screen = Vec2{float(std::max(widthPixels, 1)), float(std::max(heightPixels, 1))};
}

Vec2 Camera::screenSize() { return Statics().screen; }

float Camera::VisibleWidth(Vec2 screenPixels) { return kDesignHeight * screenPixels.x / screenPixels.y; }

Camera* Camera::Main() {
  auto& list = Statics().enabled;
  std::erase_if(list, [](const Ref<Camera>& c) { return !c; });
  return list.empty() ? nullptr : list.front().get();
}

float Camera::pixelsPerUnit() const { return screenSize().y / kDesignHeight; }

Vec3 Camera::ScreenToWorld(Vec2 pixel) const {
  Vec2 screen = screenSize();
  float unitsPerPixel = kDesignHeight / screen.y;
  Vec3 eye = transform().position();
  return {eye.x + (pixel.x - screen.x * 0.5f) * unitsPerPixel,
          eye.y - (pixel.y - screen.y * 0.5f) * unitsPerPixel, eye.z};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
  Vec2 screen = screenSize();
  float scale = screen.y / kDesignHeight;
  Vec3 eye = transform().position();
  return {screen.x * 0.5f + (world.x - eye.x) * scale, screen.y * 0.5f - (world.y - eye.y) * scale};
}

void Camera::OnEnable() { Statics().enabled.emplace_back(this); }

void Camera::OnDisable() {
  std::erase_if(Statics().enabled, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

}  // namespace engine
