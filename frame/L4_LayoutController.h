#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Node;
}

// Shows one full-screen layout at a time, with any number of popups over it. Layouts and
// popups are node templates; the controller makes a live copy, hangs it under its own node and
// tells the copy that it is on screen. Layout changes happen behind the overlay's black-out;
// popups open at once, in front of the layout. The controller's state is class-wide: there is
// one controller, on the scene node "L4_LayoutController".
class L4_LayoutController : public engine::ComponentT<L4_LayoutController> {
 public:
  const char* TypeName() const override { return "L4_LayoutController"; }

  // Takes this component's node as TF and destroys whatever the node holds at this moment.
  void Initialize();

  // Replaces the current layout and every open popup behind a black-out. Returns at once.
  static void ChangeLayout(const std::string& layoutName);
  // Opens a popup over the current layout, at once and without a fade.
  static void OpenPopup(const std::string& popupName);

  // The node under which every layout and popup stands; null before Initialize.
  static engine::Node* TF();
  // The name of the layout last shown; "" until the first layout is on screen.
  static const std::string& activeLayoutName();

 private:
  // The live copy of a layout or popup: the registry's copy when the name is registered,
  // otherwise the template that the naming rule points at. `folderSource` is the name whose
  // second "_" piece names the resource folder. Null, after a logged line, when neither works.
  static engine::Node* CreateNode(const std::string& name, const std::string& folderSource);
  // Hangs a fresh copy under TF with unit scale at the given local position.
  static void Place(engine::Node& copy, float z);
  static void ShowLayout(const std::string& layoutName);
};
