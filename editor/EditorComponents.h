#pragma once

// Registers the editor's components (CellController, Layout_Title) by type name, so that the
// editor screen's template can name them. Explicit rather than static initialisers, which the
// linker drops from static libraries. Safe to call again.
void RegisterEditorComponents();
