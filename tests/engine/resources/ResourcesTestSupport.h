/*
 * Supplies what the resource tests share: a component with typed properties, a byte reader and a
 * fixture. The fixture's SetUp registers TestWidget, so that scene files can name it, and points
 * the resource root at the test fixtures. A test may call SetRoot again afterwards to read its own
 * files.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace rbtest {

// A component with one property of every kind, registered the way a real component would.
class TestWidget : public engine::ComponentT<TestWidget> {
 public:
  std::string label;
  int count = 0;
  float speed = 0;
  bool visible = false;
  engine::Vec2 offset;
  engine::Vec3 axis;
  engine::Color tint;
  std::shared_ptr<const engine::Sprite> sprite;
  // Lets a test tell a value applied through SetVisible from a field left at its default.
  int setterCalls = 0;
  void SetVisible(bool v) {
    visible = v;
    ++setterCalls;
  }

  static void Register() {
    // The strings are the keys a scene file uses. "visible" is bound to the setter and not to the
    // field, so loading it also raises setterCalls.
    engine::ComponentRegistry::Register<TestWidget>("TestWidget", engine::ComponentProperties<TestWidget>()
                                                                      .Add("label", &TestWidget::label)
                                                                      .Add("count", &TestWidget::count)
                                                                      .Add("speed", &TestWidget::speed)
                                                                      .Add("visible", &TestWidget::SetVisible)
                                                                      .Add("offset", &TestWidget::offset)
                                                                      .Add("axis", &TestWidget::axis)
                                                                      .Add("tint", &TestWidget::tint)
                                                                      .Add("sprite", &TestWidget::sprite));
  }
};

using testsupport::TempDir;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector, not
// an error.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path Fixtures() { return RB_TEST_FIXTURES; }

// A fresh engine with the resource root on the test fixtures and the log captured.
struct ResourcesFixture : testsupport::EngineFixture {
  void SetUp() override {
    // Runs before each test of the fixture, so registering the same type again in one process has
    // to be harmless.
    TestWidget::Register();
    engine::Resources::SetRoot(Fixtures());
  }
};

}  // namespace rbtest
