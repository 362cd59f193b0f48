/*
 * Colours a cell's sprite in answer to pointer events. Awake keeps the sprite's starting colour
 * for OnPointerExit to restore, and painted_ decides whether hovering may still change the colour.
 */
#include "app/DemoCell.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/PointerInput.h"
#include "engine/render/SpriteRenderer.h"

void DemoCell::Register() {
  engine::ComponentRegistry::Register<DemoCell>("DemoCell", engine::ComponentProperties<DemoCell>()
                                                                .Add("paintColor", &DemoCell::paintColor)
                                                                .Add("hoverColor", &DemoCell::hoverColor));
}

void DemoCell::Awake() {
  // Without a sprite the idle colour stays white and SetColor does nothing, but the events are
  // still logged.
  if (auto* sprite = node().GetComponent<engine::SpriteRenderer>()) idleColor_ = sprite->color();
}

void DemoCell::SetColor(engine::Color color) {
  if (auto* sprite = node().GetComponent<engine::SpriteRenderer>()) sprite->SetColor(color);
}

void DemoCell::Report(const char* what, int pointerId) {
  engine::Log::Info(std::string("DemoCell: ") + what + " " + node().name() + " pointer " +
                    std::to_string(pointerId));
}

void DemoCell::OnPointerDown(const engine::PointerEventData& eventData) {
  // Nothing sets this back to false, so a painted cell ignores later hovers and exits.
  painted_ = true;
  SetColor(paintColor);
  Report("down", eventData.pointerId);
}

void DemoCell::OnPointerUp(const engine::PointerEventData& eventData) { Report("up", eventData.pointerId); }

void DemoCell::OnPointerEnter(const engine::PointerEventData& eventData) {
  // The check is on the pointer that entered, so dragging a pressed pointer across the cells
  // paints each one it enters.
  if (engine::PointerInput::IsPointerDown(eventData.pointerId)) {
    painted_ = true;
    SetColor(paintColor);
  } else if (!painted_) {
    SetColor(hoverColor);
  }
  Report("enter", eventData.pointerId);
}

void DemoCell::OnPointerExit(const engine::PointerEventData&) {
  if (!painted_) SetColor(idleColor_);
}
