#pragma once

// Registers every component kind that the start scene and the app's templates name: the
// engine's render and input components, the click framework's, the frame's, the editor's and
// the popups'. The kinds live in static libraries, where self-registering objects would be
// dropped by the linker, so whatever starts the app (the program, the in-process tests and
// benchmarks) calls this once before any scene file is read. A new component kind is added to
// its module's registration function, which this calls. Safe to call more than once.
void RegisterAppComponents();
