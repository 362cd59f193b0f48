/*
 * Loads both function tables on first request and keeps the outcome, success or failure, for later
 * callers.
 */
#include "engine/render/desktop/TextApi.h"

namespace engine {
namespace {

Result<const TextApi*> Load() {
  static TextApi api{};
  auto ttf = SharedLibrary::LoadTable<TtfFunctions>({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"}, "SDL_ttf");
  if (!ttf) return Fail("text is not available: " + ttf.error());
  auto fc =
      SharedLibrary::LoadTable<FontconfigFunctions>({"libfontconfig.so.1", "libfontconfig.so"}, "fontconfig");
  if (!fc) return Fail("text is not available: " + fc.error());
  // Filled only once both libraries have loaded, so no caller gets half a table.
  api = TextApi{*ttf, *fc};
  return &api;
}

}  // namespace

const Result<const TextApi*>& TextApi::Get() {
  static const Result<const TextApi*> api = Load();
  return api;
}

}  // namespace engine
