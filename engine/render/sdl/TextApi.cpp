/*
 * Opens SDL_ttf and fontconfig at run time and fills one table of function pointers from them.
 * TextApi::Get runs Load once and keeps its result, so later callers share the same table or the
 * same error. The table is handed out only when every function was bound; one absent symbol in
 * either library fails the whole load.
 */
#include "engine/render/sdl/TextApi.h"

#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

Result<const TextApi*> Load() {
  // Static because the returned pointer has to outlive this call.
  static TextApi api{};
  auto ttf = SharedLibrary::Open({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"});
  if (!ttf) return Fail("text is not available: " + ttf.error());
  auto fc = SharedLibrary::Open({"libfontconfig.so.1", "libfontconfig.so"});
  if (!fc) return Fail("text is not available: " + fc.error());
  std::string missing;
  bool ok = ttf->Bind(api.TTF_WasInit, "TTF_WasInit", missing);
  // Bind stands left of && so that it still runs after an earlier failure; with ok first, the
  // remaining functions would be skipped.
  ok = ttf->Bind(api.TTF_Init, "TTF_Init", missing) && ok;
  ok = ttf->Bind(api.TTF_OpenFontIndexRW, "TTF_OpenFontIndexRW", missing) && ok;
  ok = ttf->Bind(api.TTF_OpenFontIndex, "TTF_OpenFontIndex", missing) && ok;
  ok = ttf->Bind(api.TTF_CloseFont, "TTF_CloseFont", missing) && ok;
  ok = ttf->Bind(api.TTF_SetFontSize, "TTF_SetFontSize", missing) && ok;
  ok = ttf->Bind(api.TTF_GlyphIsProvided32, "TTF_GlyphIsProvided32", missing) && ok;
  ok = ttf->Bind(api.TTF_RenderUTF8_Blended, "TTF_RenderUTF8_Blended", missing) && ok;
  ok = ttf->Bind(api.TTF_FontLineSkip, "TTF_FontLineSkip", missing) && ok;
  ok = ttf->Bind(api.TTF_FontHeight, "TTF_FontHeight", missing) && ok;
  ok = fc->Bind(api.FcInit, "FcInit", missing) && ok;
  ok = fc->Bind(api.FcPatternCreate, "FcPatternCreate", missing) && ok;
  ok = fc->Bind(api.FcPatternAddString, "FcPatternAddString", missing) && ok;
  ok = fc->Bind(api.FcConfigSubstitute, "FcConfigSubstitute", missing) && ok;
  ok = fc->Bind(api.FcDefaultSubstitute, "FcDefaultSubstitute", missing) && ok;
  ok = fc->Bind(api.FcFontSort, "FcFontSort", missing) && ok;
  ok = fc->Bind(api.FcPatternGetString, "FcPatternGetString", missing) && ok;
  ok = fc->Bind(api.FcPatternGetCharSet, "FcPatternGetCharSet", missing) && ok;
  ok = fc->Bind(api.FcPatternGetInteger, "FcPatternGetInteger", missing) && ok;
  ok = fc->Bind(api.FcFontSetDestroy, "FcFontSetDestroy", missing) && ok;
  ok = fc->Bind(api.FcPatternDestroy, "FcPatternDestroy", missing) && ok;
  ok = fc->Bind(api.FcCharSetHasChar, "FcCharSetHasChar", missing) && ok;
  if (!ok) return Fail("text is not available: the loaded SDL_ttf or fontconfig has no " + missing);
  return &api;
}

}  // namespace

const Result<const TextApi*>& TextApi::Get() {
  // A failure is kept like a success: the libraries are not tried again in this process.
  static const Result<const TextApi*> api = Load();
  return api;
}

}  // namespace engine
