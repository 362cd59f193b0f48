#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerCamera.h"

namespace engine {

// The orthographic camera. It looks along +z (smaller z is nearer) from its node's world
// position and always shows kDesignHeight units of height; the width follows the screen's
// aspect ratio (1280 units at 16:9, 1600 at 2400 × 1080, 960 at 4:3), so the picture is never
// letterboxed or stretched. Rotation of the camera's node is not taken into account.
//
// The screen size is class-wide: there is one screen, and the backend sets it when it starts
// and whenever the window changes size.
class Camera : public ComponentT<Camera>, public PointerCamera {
 public:
  static constexpr float kDesignHeight = 720;

  static void SetScreenSize(int widthPixels, int heightPixels);
  static Vec2 screenSize();
  // Units of width visible on a screen of this size.
  static float VisibleWidth(Vec2 screenPixels);
  // The first active camera in the order the cameras were enabled, or null.
  static Camera* Main();

  // Screen pixel (origin top-left, y down) to the world point on the camera's near plane
  // (z = the camera's z); a ray from there along +z hits what is drawn at that pixel.
  Vec3 ScreenToWorld(Vec2 pixel) const override;
  // World point to screen pixel; z is ignored.
  Vec2 WorldToScreen(Vec3 world) const;
  // Screen pixels per design unit.
  float pixelsPerUnit() const;

  const Color& backgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }

  const char* TypeName() const override { return "Camera"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color background_{0, 0, 0, 1};
};

}  // namespace engine
