// Not installed: a program that needs, as the loader sees it, every library the app opens while
// it runs (see SharedLibrary), so that dpkg-shlibdeps can name their packages for the .deb's
// Depends just as it does for the libraries the program links. It uses each function of the
// tables that list theirs, so the versions required are those the app's calls need.
#include "engine/resources/PngApi.h"
#include "engine/sdl/SdlApi.h"

namespace {

#define RB_ADDRESS_OF(prefix, name) reinterpret_cast<const void*>(&::prefix##name),
const void* const kUsed[] = {RB_SDL_FUNCTIONS(RB_ADDRESS_OF) RB_PNG_FUNCTIONS(RB_ADDRESS_OF)};
#undef RB_ADDRESS_OF

}  // namespace

int main() {
  // Never run; reading the table keeps the references from being optimised away.
  const void* volatile first = kUsed[0];
  return first == nullptr ? 1 : 0;
}
