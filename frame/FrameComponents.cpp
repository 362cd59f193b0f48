/*
 * Binds five component classes to the strings that name them in scene files. Each string equals
 * what that class returns from TypeName(), so renaming a class means keeping the two in step.
 */
#include "frame/FrameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "frame/Initializer.h"
#include "frame/L4_LayoutBase.h"
#include "frame/L4_LayoutController.h"
#include "frame/L4_PopupBase.h"
#include "frame/L4_SystemLayout.h"

void RegisterFrameComponents() {
  engine::ComponentRegistry::Register<L4_LayoutController>("L4_LayoutController");
  engine::ComponentRegistry::Register<L4_SystemLayout>("L4_SystemLayout");
  engine::ComponentRegistry::Register<L4_LayoutBase>("L4_LayoutBase");
  engine::ComponentRegistry::Register<L4_PopupBase>("L4_PopupBase");
  engine::ComponentRegistry::Register<Initializer>("Initializer");
}
