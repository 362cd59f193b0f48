#pragma once

// Registers the interaction components (the five L4_OnPointer… components and L4_TaskComponent)
// by type name, so that scene files can name them. Explicit rather than static initialisers,
// which the linker drops from static libraries. The engine's input components are registered by
// engine::RegisterInputComponents. Safe to call again.
void RegisterInteractionComponents();
