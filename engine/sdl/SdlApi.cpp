/*
 * Fills SDL's function table from the versioned runtime library or the unversioned development
 * name.
 */
#include "engine/sdl/SdlApi.h"

namespace engine {

const Result<const SdlApi*>& SdlApi::Get() {
  return SharedLibrary::LoadTableOnce<SdlApi>({"libSDL2-2.0.so.0", "libSDL2.so"}, "SDL",
                                              "SDL is not available: ");
}

}  // namespace engine
