/*
 * Lets a popup remove itself by destroying the node it sits on.
 */
#include "frame/L4_PopupBase.h"

#include "engine/core/Node.h"

void L4_PopupBase::ClosePopup() { engine::Destroy(&node()); }
