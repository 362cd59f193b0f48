/*
 * Makes six component types available to scene files by name, giving the five pointer ones a
 * settable enableChainClick property through one shared template.
 */
#include "l4/interaction/InteractionComponents.h"

#include <variant>

#include "engine/core/ComponentRegistry.h"
#include "l4/interaction/L4_OnPointerClick.h"
#include "l4/interaction/L4_OnPointerEnter.h"
#include "l4/interaction/L4_OnPointerExit.h"
#include "l4/interaction/L4_OnPointerPress.h"
#include "l4/interaction/L4_OnPointerUp.h"
#include "l4/interaction/L4_TaskComponent.h"

namespace {

// A scene file may set enableChainClick on a pointer component; the field lives in the base.
template <class T>
void RegisterPointerComponent(const char* name) {
  // The property table is built per type because its setter takes a T&.
  engine::ComponentRegistry::Register<T>(
      name, engine::ComponentProperties<T>().Add("enableChainClick", engine::PropertyType::Bool,
                                                 [](T& component, const engine::PropertyValue& value) {
                                                   // std::get throws std::bad_variant_access on a value
                                                   // that holds no bool, so this line depends on the
                                                   // property being declared Bool above.
                                                   component.enableChainClick = std::get<bool>(value);
                                                 }));
}

}  // namespace

void RegisterInteractionComponents() {
  RegisterPointerComponent<L4_OnPointerClick>("L4_OnPointerClick");
  RegisterPointerComponent<L4_OnPointerPress>("L4_OnPointerPress");
  RegisterPointerComponent<L4_OnPointerUp>("L4_OnPointerUp");
  RegisterPointerComponent<L4_OnPointerEnter>("L4_OnPointerEnter");
  RegisterPointerComponent<L4_OnPointerExit>("L4_OnPointerExit");
  // Registered with no property table, unlike the pointer components.
  engine::ComponentRegistry::Register<L4_TaskComponent>("L4_TaskComponent");
}
