/*
 * Calls one registration function per module, the two engine ones first and the app's own four
 * after them, and keeps no state of its own.
 */
#include "app/AppComponents.h"

#include "editor/EditorComponents.h"
#include "engine/input/InputComponents.h"
#include "engine/render/RenderComponents.h"
#include "frame/FrameComponents.h"
#include "l4/interaction/InteractionComponents.h"
#include "popups/PopupComponents.h"

void RegisterAppComponents() {
  engine::RegisterRenderComponents();
  engine::RegisterInputComponents();
  RegisterInteractionComponents();
  RegisterFrameComponents();
  RegisterEditorComponents();
  RegisterPopupComponents();
}
