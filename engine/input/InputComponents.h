#pragma once

namespace engine {

// Registers the input components (BoxCollider, EventSystem, StandaloneInputModule,
// PhysicsRaycaster) by type name, so that scene files can name them. Explicit rather than
// static initialisers, which the linker drops from static libraries. Safe to call again.
void RegisterInputComponents();

}  // namespace engine
