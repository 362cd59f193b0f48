#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/AppComponents.h"
#include "app/AppStart.h"
#include "editor/CellController.h"
#include "editor/Layout_Title.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "frame/L4_LayoutController.h"
#include "frame/StartScene.h"
#include "range/HandChart.h"
#include "range/UserData.h"
#include "tests/support/EngineFixture.h"

// The app as it starts, without a window: the shared engine fixture, the packaged start scene,
// and the real editor screen and popup templates. Pointer input goes the real way
// (the queue, the camera's ray cast, the click guards), aimed at the centre of a node's hit area.
class AppFixture : public testsupport::EngineFixture {
 public:
  AppFixture() {
    RegisterAppComponents();
    engine::Device::SetScreenSize(1280, 720);
    engine::Camera::SetScreenSize(1280, 720);
    engine::Device::SetLanguage(engine::SystemLanguage::English);
    engine::Device::SetUrlOpener([this](const std::string& url) { openedUrls.push_back(url); });
  }
  // Loads the start scene and runs until the editor is on screen and the fade is over.
  void StartApp() {
    auto started = AppStart::Start(engine, nullptr, nullptr, nullptr, {});
    ASSERT_TRUE(started) << started.error();
    Frames(60);
    ASSERT_TRUE(Editor()) << "the editor screen did not open";
  }

  engine::Node* Editor() const { return Child("Layout_Title"); }

  // A live (not destroyed) child of the layout controller's node by name.
  static engine::Node* Child(std::string_view name) {
    engine::Node* tf = L4_LayoutController::TF();
    if (!tf) return nullptr;
    for (size_t i = 0; i < tf->childCount(); ++i) {
      engine::Node* child = tf->child(i);
      if (child->name() == name && !child->isDestroyed()) return child;
    }
    return nullptr;
  }

  // Opens a popup and lets its controls' activation wait pass, as a user would.
  engine::Node* Open(const std::string& name) {
    L4_LayoutController::OpenPopup(name);
    Frames(3);
    return Child(name);
  }

  // Down and up at the centre of the node's hit area, one frame each, then a frame for the
  // end-of-frame destruction to land.
  void Tap(engine::Node* node) {
    ASSERT_TRUE(node);
    auto* collider = node->GetComponent<engine::Collider>();
    ASSERT_TRUE(collider) << node->Path() << " has no hit area";
    TapAt(collider->worldCenter());
  }
  void TapAt(engine::Vec3 world) {
    const engine::Vec2 pixel = engine::Camera::Main()->WorldToScreen(world);
    engine::PointerInput::Enqueue({0, engine::PointerEvent::Down, pixel});
    Frames(1);
    engine::PointerInput::Enqueue({0, engine::PointerEvent::Up, pixel});
    Frames(2);
  }

  // One pointer event (the mouse when id is 0, a finger otherwise) at the centre of a node's hit
  // area, then a frame.
  void Pointer(engine::PointerEvent::Kind kind, engine::Node* node, int id = 0) {
    ASSERT_TRUE(node);
    auto* collider = node->GetComponent<engine::Collider>();
    ASSERT_TRUE(collider) << node->Path();
    engine::PointerInput::Enqueue({id, kind, engine::Camera::Main()->WorldToScreen(collider->worldCenter())});
    Frames(1);
  }

  static std::string TextOf(engine::Node* root, const std::string& path) {
    engine::Node* node = root ? root->Find(path) : nullptr;
    auto* text = node ? node->GetComponent<engine::TextMesh>() : nullptr;
    return text ? text->text() : "<no text at " + path + ">";
  }
  static bool ActiveSelf(engine::Node* root, const std::string& path) {
    engine::Node* node = root ? root->Find(path) : nullptr;
    EXPECT_TRUE(node) << path;
    return node && node->activeSelf();
  }

  // A range that differs from the fresh one: the given hand's combos all raise.
  static RangeParams RangeWithRaise(const std::string& hand) {
    RangeParams range = HandChart::FreshRange();
    for (auto& [combo, mix] : *range.Find(hand)) {
      mix.Set("Fold", 0.0f);
      mix.Set("Call", 0.0f);
      mix.Set("Raise", 1.0f);
    }
    return range;
  }

  std::string Stored(const std::string& key) const { return store->GetString(key, ""); }

  std::vector<std::string> openedUrls;
};
