#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/render/Camera.h"
#include "frame/Initializer.h"
#include "frame/L4.h"
#include "frame/L4_LayoutController.h"
#include "frame/L4_SystemLayout.h"
#include "frame/StartScene.h"
#include "l4/services/L4_Asset.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

using QuietLog = testsupport::LogCapture;

struct Screen {
  int width, height;
  float baseWidth;
  float rootScale;
};

// The errors logged by a start in this test's world, less the one it cannot help: the title's
// template is read ahead while the screen fades out, and the editor's components that it names are
// not registered here (the frame library has none of them).
std::vector<std::string> StartErrors(const QuietLog& quiet) {
  std::vector<std::string> errors;
  for (const std::string& line : quiet.errors)
    if (line.find("Layout_Title.json") == std::string::npos ||
        line.find("unknown component type") == std::string::npos)
      errors.push_back(line);
  return errors;
}

// Both roots of the interface have the uniform scale f.
void ExpectRootScale(Engine& engine, float f) {
  for (const char* name : {"L4_LayoutController", "L4_SystemLayout"}) {
    SCOPED_TRACE(name);
    const Vec3 scale = engine.scene().FindRoot(name)->transform().localScale();
    EXPECT_FLOAT_EQ(scale.x, f);
    EXPECT_FLOAT_EQ(scale.y, f);
    EXPECT_FLOAT_EQ(scale.z, f);
  }
}

// The packaged start scene on screens of several shapes: the design width drops to 960 below
// 1.4 : 1, and the interface's roots shrink on anything narrower than 16:9.
TEST(InitializerTest, ScreenMetricsAndRootScaleFollowTheScreensShape) {
  QuietLog quiet;
  const Screen screens[] = {
      {2400, 1080, 1280, 1.0f},
      {1920, 1080, 1280, 1.0f},
      {1600, 1200, 960, 0.75f},
      {2160, 1440, 1280, 1.5f / (1280.0f / 720.0f)},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Engine engine;
    Device::SetScreenSize(s.width, s.height);
    Time::SetTimeScale(0.5f);
    ASSERT_TRUE(StartScene::Load());
    engine.Step(kFrame);

    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(L4::realAspectRatio(), static_cast<float>(s.width) / static_cast<float>(s.height));
    EXPECT_EQ(L4::baseWidth(), s.baseWidth);
    EXPECT_EQ(L4::baseHeight(), 720.0f);
    ExpectRootScale(engine, s.rootScale);
  }
}

// A running app whose screen changes size (a window resized, a phone turned) gets the start's
// rule again, against the same 16:9 reference: a narrower screen shrinks the roots, a wider one
// after it gives them back scale 1, and the base size follows the new shape.
TEST(InitializerTest, EverySizeChangeAppliesTheRuleOfTheStartAgain) {
  QuietLog quiet;
  Engine engine;
  Device::SetScreenSize(1280, 720);
  ASSERT_TRUE(StartScene::Load());
  engine.Step(kFrame);
  const Screen screens[] = {
      {1024, 768, 960, (1024.0f / 768.0f) / (1280.0f / 720.0f)},
      {1920, 1080, 1280, 1.0f},
      {800, 600, 960, 0.75f},
      {2560, 1080, 1280, 1.0f},
      {1000, 1000, 960, 1.0f / (1280.0f / 720.0f)},
      {2160, 1440, 1280, 1.5f / (1280.0f / 720.0f)},
      {1280, 720, 1280, 1.0f},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Device::SetScreenSize(s.width, s.height);
    EXPECT_EQ(L4::realAspectRatio(), static_cast<float>(s.width) / static_cast<float>(s.height));
    EXPECT_EQ(L4::baseWidth(), s.baseWidth);
    EXPECT_EQ(L4::baseHeight(), 720.0f);
    ExpectRootScale(engine, s.rootScale);
    engine.Step(kFrame);
  }
  EXPECT_EQ(StartErrors(quiet), std::vector<std::string>{});
}

TEST(InitializerTest, ServicesComeUpInTheFirstFrameAndTheTitleIsRequestedInTheNext) {
  QuietLog quiet;
  Engine engine;
  ASSERT_TRUE(StartScene::Load());
  Node* controller = engine.scene().FindRoot("L4_LayoutController");
  Node* overlay = engine.scene().FindRoot("L4_SystemLayout");
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(overlay, nullptr);
  // The overlay stands in front of the controller, and so in front of every popup in it.
  EXPECT_LT(overlay->transform().position().z, controller->transform().position().z - 1000);
  Node* camera = engine.scene().Find("Cameras/Default");
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera->GetComponent<Camera>(), nullptr);
  EXPECT_FALSE(L4_Asset::IsAdded("Layout_Title"));

  engine.Step(kFrame);
  EXPECT_TRUE(L4_Asset::IsAdded("Layout_Title"));
  EXPECT_EQ(L4_LayoutController::TF(), controller);
  ASSERT_NE(L4_SystemLayout::self(), nullptr);
  Node* sheet = overlay->Find("BlackOut");
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(camera->GetComponent<PhysicsRaycaster>(), nullptr);
  EXPECT_NE(EventSystem::current(), nullptr);
  // Nothing has asked for a layout yet: the black-out has not started.
  EXPECT_FALSE(sheet->activeSelf());

  engine.Step(kFrame);
  EXPECT_TRUE(sheet->activeSelf());
  EXPECT_EQ(L4_LayoutController::activeLayoutName(), "");
  EXPECT_EQ(StartErrors(quiet), std::vector<std::string>{});
}

}  // namespace
