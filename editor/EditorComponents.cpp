/*
 * Enters three components in the registry; each string must match the name a template uses for
 * that component.
 */
#include "editor/EditorComponents.h"

#include "editor/CellController.h"
#include "editor/Layout_Drill.h"
#include "editor/Layout_Title.h"
#include "engine/core/ComponentRegistry.h"

void RegisterEditorComponents() {
  engine::ComponentRegistry::Register<CellController>("CellController");
  engine::ComponentRegistry::Register<Layout_Title>("Layout_Title");
  engine::ComponentRegistry::Register<Layout_Drill>("Layout_Drill");
}
