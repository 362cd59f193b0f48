/*
 * Gives SharedLibrary the library names and error prefix it needs to load the libpng table.
 */
#include "engine/resources/desktop/PngApi.h"

namespace engine {

const Result<const PngApi*>& PngApi::Get() {
  return SharedLibrary::LoadTableOnce<PngApi>({"libpng16.so.16", "libpng16.so"}, "libpng",
                                              "PNG images are not available: ");
}

}  // namespace engine
