#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/PointerClickHandler.h"
#include "engine/input/PointerDownHandler.h"
#include "engine/input/PointerEnterHandler.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/PointerExitHandler.h"
#include "engine/input/PointerUpHandler.h"

namespace inputtest {

using Events = std::vector<std::string>;

// Writes every pointer event it receives as "kind:node" (with "#id" for pointers other than 0),
// so a test compares what a node was told, in order, with one list.
class Recorder : public engine::ComponentT<Recorder>,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler {
 public:
  Events* log = nullptr;
  void OnPointerDown(const engine::PointerEventData& e) override { Write("down", e); }
  void OnPointerUp(const engine::PointerEventData& e) override { Write("up", e); }
  void OnPointerClick(const engine::PointerEventData& e) override { Write("click", e); }
  void OnPointerEnter(const engine::PointerEventData& e) override { Write("enter", e); }
  void OnPointerExit(const engine::PointerEventData& e) override { Write("exit", e); }

 private:
  void Write(const char* kind, const engine::PointerEventData& e) {
    log->push_back(std::string(kind) + ":" + node().name() +
                   (e.pointerId ? "#" + std::to_string(e.pointerId) : ""));
  }
};

}  // namespace inputtest
