#pragma once

// Registers the frame's components (L4_LayoutController, L4_SystemLayout, L4_LayoutBase,
// L4_PopupBase, Initializer) by type name, so that scene files can name them. The components
// live in a static library, where self-registering objects would be dropped by the linker, so
// the program calls this once before it loads the start scene. Safe to call more than once.
void RegisterFrameComponents();
