/*
 * Checks how a camera maps pixels to world units and which camera counts as the main one. The
 * visible height stays 720 units while the width follows the screen's shape. Conversions combine a
 * screen size set statically on the class with the camera's own position.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

TEST(CameraTest, ShowsDesignHeightAndWidthFromAspectRatio) {
  // The expected units are 720 * w / h: 2400x1080 gives 1600, and portrait 720x1280 gives 405.
  struct Case {
    int w, h;
    float units;
  } cases[] = {{1280, 720, 1280}, {1920, 1080, 1280}, {2400, 1080, 1600}, {1600, 1200, 960},
               {1024, 768, 960},  {2200, 1000, 1584}, {720, 1280, 405}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Camera::VisibleWidth({float(c.w), float(c.h)}), c.units) << c.w << "x" << c.h;
}

// The screen edges map to the edges of the visible area and back, whatever the size, and the
// camera's own position shifts the picture.
TEST(CameraTest, ScreenAndWorldMapOntoEachOtherAtSeveralSizes) {
  Engine engine;
  Camera* camera = rendertest::AddCamera(engine, {40, -20, -100});
  struct Case {
    int w, h;
  } sizes[] = {{1280, 720}, {1600, 1200}, {2400, 1080}};
  for (const auto& s : sizes) {
    // The conversions below take no size argument, so this must come first.
    Camera::SetScreenSize(s.w, s.h);
    float halfWidth = Camera::VisibleWidth({float(s.w), float(s.h)}) / 2;
    Vec3 topLeft = camera->ScreenToWorld({0, 0});
    EXPECT_FLOAT_EQ(topLeft.x, 40 - halfWidth) << s.w;
    // Screen y grows downwards but world y upwards: the top edge is 340, the bottom -380.
    EXPECT_FLOAT_EQ(topLeft.y, -20 + 360) << s.w;
    EXPECT_FLOAT_EQ(topLeft.z, -100);
    Vec3 bottomRight = camera->ScreenToWorld({float(s.w), float(s.h)});
    EXPECT_FLOAT_EQ(bottomRight.x, 40 + halfWidth) << s.w;
    EXPECT_FLOAT_EQ(bottomRight.y, -20 - 360) << s.w;
    Vec3 centre = camera->ScreenToWorld({s.w / 2.0f, s.h / 2.0f});
    EXPECT_FLOAT_EQ(centre.x, 40);
    EXPECT_FLOAT_EQ(centre.y, -20);
    // The depth of 5 is lost in the 2D result, so only x and y can be compared.
    Vec2 back = camera->WorldToScreen({140, 80, 5});
    Vec3 again = camera->ScreenToWorld(back);
    EXPECT_NEAR(again.x, 140, 1e-3);
    EXPECT_NEAR(again.y, 80, 1e-3);
  }
}

TEST(CameraTest, MainIsTheFirstActiveCamera) {
  Engine engine;
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* first = rendertest::AddCamera(engine);
  Camera* second = rendertest::AddCamera(engine);
  EXPECT_EQ(Camera::Main(), first);
  first->node().SetActive(false);
  EXPECT_EQ(Camera::Main(), second);
  // Reactivating the first camera does not win its place back from the second.
  first->node().SetActive(true);
  EXPECT_EQ(Camera::Main(), second);
}

}  // namespace
}  // namespace engine
