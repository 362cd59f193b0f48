// Not installed: a program that needs, as the loader sees it, every library the app opens while
// it runs (see SharedLibrary), so that dpkg-shlibdeps can name their packages for the .deb's
// Depends just as it does for the libraries the program links. It uses each function of the
// tables that list theirs, so the versions required are those the app's calls need.
#include "engine/resources/desktop/PngApi.h"
#include "engine/sdl/SdlApi.h"
#include "engine/store/desktop/SqliteApi.h"

// External, so that the compiler keeps every entry (and with it every reference) in the program.
#define RB_ADDRESS_OF(prefix, name) reinterpret_cast<const void*>(&::prefix##name),
extern const void* const kRuntimeFunctions[] = {
    RB_SDL_FUNCTIONS(RB_ADDRESS_OF) RB_PNG_FUNCTIONS(RB_ADDRESS_OF) RB_SQLITE_FUNCTIONS(RB_ADDRESS_OF)};
#undef RB_ADDRESS_OF

int main() {
  // Never run; the table is read through a volatile so that no entry is folded away.
  int missing = 0;
  for (const void* function : kRuntimeFunctions) {
    const void* volatile address = function;
    missing += address == nullptr;
  }
  return missing;
}
