/*
 * Makes the input components creatable by type name; only BoxCollider gets settable properties
 * here, each bound to a setter, while the other three are registered by name alone.
 */
#include "engine/input/InputComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/StandaloneInputModule.h"

namespace engine {

void RegisterInputComponents() {
  // A value given for "center" or "size" goes through the collider's setter, not straight into a
  // field.
  ComponentRegistry::Register<BoxCollider>("BoxCollider", ComponentProperties<BoxCollider>()
                                                              .Add("center", &BoxCollider::SetCenter)
                                                              .Add("size", &BoxCollider::SetSize));
  ComponentRegistry::Register<EventSystem>("EventSystem");
  ComponentRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
  ComponentRegistry::Register<PhysicsRaycaster>("PhysicsRaycaster");
}

}  // namespace engine
