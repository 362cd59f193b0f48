#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/CellController.h"
#include "editor/Layout_Title.h"
#include "editor/TouchController.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PointerInput.h"
#include "engine/render/TextMesh.h"
#include "tests/support/EngineFixture.h"

// The shared engine fixture with the node trees the editor
// expects: a cell template ("HandName", "Combo/Base" with its three bars, "Combo/Parent",
// "ClickTarget") and a screen root holding it as "Table/Base" beside "Table/Parent".
class EditorFixture : public testsupport::EngineFixture {
 public:
  // A cell template under parent, named "Base", as a screen template would hold it.
  static engine::Node* MakeCellTemplate(engine::Node& parent) {
    engine::Node* cell = parent.AddChild("Base");
    cell->AddComponent<CellController>();
    cell->AddChild("HandName")->AddComponent<engine::TextMesh>();
    engine::Node* combo = cell->AddChild("Combo");
    engine::Node* strip = combo->AddChild("Base");
    strip->transform().SetLocalPosition({0, -18, 0});
    for (const char* bar : {"Fold", "Call", "Raise"}) {
      engine::Node* barNode = strip->AddChild(bar);
      barNode->AddChild("Image")->transform().SetLocalScale({1, 0.4f, 1});
    }
    combo->AddChild("Parent");
    // The hit area covers the cell, so neighbouring cells meet without a gap.
    cell->AddChild("ClickTarget")->AddComponent<engine::BoxCollider>()->SetSize({85, 43, 1});
    return cell;
  }

  // The screen root with the whole chart built and fresh (no slot loaded).
  engine::Node* BuildScreen() {
    screen = engine.scene().CreateRoot("Layout_Title");
    engine::Node* table = screen->AddChild("Table");
    MakeCellTemplate(*table);
    table->AddChild("Parent");
    TouchController::Initialize();
    Layout_Title::ClearHistory();
    Layout_Title::BuildChart(*screen);
    return screen;
  }

  // What the screen does when it opens, as far as the slots go: build, then load slot 1.
  void OpenScreen() {
    BuildScreen();
    Layout_Title::LoadData();
  }

  void Frame(int count = 1) { Frames(count); }

  // Pointer events go through the engine's queue, the event system's ray cast (the identity
  // mapping: screen x, y is world x, y) and the click guards to the cells' handlers.
  void UsePointer() { engine.scene().CreateRoot("EventSystem")->AddComponent<engine::EventSystem>(); }
  engine::Vec2 At(const std::string& hand) {
    const engine::Vec3 p = Cell(hand).node().Find("ClickTarget")->transform().position();
    return {p.x, p.y};
  }
  void Send(engine::PointerEvent::Kind kind, const std::string& hand, int pointerId = 0) {
    engine::PointerInput::Enqueue({pointerId, kind, At(hand)});
  }
  // A drag through the real pointer path: down on the first hand, one move a frame through the
  // others, up where it ends; then the guards' three frames pass.
  void Drag(std::initializer_list<const char*> hands) {
    const char* last = nullptr;
    for (const char* hand : hands) {
      Send(last ? engine::PointerEvent::Move : engine::PointerEvent::Down, hand);
      Frame();
      last = hand;
    }
    Send(engine::PointerEvent::Up, last);
    Frame(4);
  }

  // One stroke by direct calls: press on the first hand, enter the others in order, release.
  void Stroke(std::initializer_list<const char*> hands) {
    bool first = true;
    for (const char* hand : hands) {
      if (first) {
        TouchController::OnPress(Cell(hand));
      } else {
        TouchController::MouseOver(Cell(hand));
      }
      first = false;
    }
    TouchController::OnRelease();
  }

  // The stored texts of a slot, "" when absent.
  std::string StoredRange(int32_t slot) { return store->GetString("RangeData_" + std::to_string(slot), ""); }
  std::string StoredFlags(int32_t slot) {
    return store->GetString("RangeOutOfRangeData_" + std::to_string(slot), "");
  }

  CellController& Cell(const std::string& hand) {
    engine::Node* node = Layout_Title::cellTF().Find(hand)->get();
    return *node->GetComponent<CellController>();
  }

  engine::Node* screen = nullptr;
};
