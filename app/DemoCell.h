#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerDownHandler.h"
#include "engine/input/PointerEnterHandler.h"
#include "engine/input/PointerExitHandler.h"
#include "engine/input/PointerUpHandler.h"

// A cell of the demo scene: it takes the paint colour when pressed or entered while a pointer
// is down (and keeps it), shows the hover colour while the pointer is over it otherwise, and logs each event
// ("DemoCell: down A1") so that a run of the window, or of a script, shows what the scene received.
class DemoCell : public engine::ComponentT<DemoCell>,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler {
 public:
  engine::Color paintColor{1.0f, 0.6f, 0.1f, 1};
  engine::Color hoverColor{0.6f, 0.75f, 0.9f, 1};

  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnPointerEnter(const engine::PointerEventData& eventData) override;
  void OnPointerExit(const engine::PointerEventData& eventData) override;

  static void Register();
  const char* TypeName() const override { return "DemoCell"; }

 protected:
  void Awake() override;

 private:
  void SetColor(engine::Color color);
  void Report(const char* what, int pointerId);

  engine::Color idleColor_{1, 1, 1, 1};
  bool painted_ = false;
};
