#pragma once

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cassert>

#include "engine/core/Result.h"

namespace engine {

// The SDL_ttf and fontconfig functions the label rasterizer calls, taken from the libraries when
// the first label face is looked for (see SharedLibrary). Together with FreeType, HarfBuzz and
// GLib under them they are most of what the app maps beyond SDL itself, and a run that draws no
// text (`--help`, a bad command line) has no use for them.
struct TextApi {
  decltype(&::TTF_WasInit) TTF_WasInit;
  decltype(&::TTF_Init) TTF_Init;
  decltype(&::TTF_OpenFontIndexRW) TTF_OpenFontIndexRW;
  decltype(&::TTF_OpenFontIndex) TTF_OpenFontIndex;
  decltype(&::TTF_CloseFont) TTF_CloseFont;
  decltype(&::TTF_SetFontSize) TTF_SetFontSize;
  decltype(&::TTF_GlyphIsProvided32) TTF_GlyphIsProvided32;
  decltype(&::TTF_RenderUTF8_Blended) TTF_RenderUTF8_Blended;
  decltype(&::TTF_FontLineSkip) TTF_FontLineSkip;
  decltype(&::TTF_FontHeight) TTF_FontHeight;
  decltype(&::FcInit) FcInit;
  decltype(&::FcPatternCreate) FcPatternCreate;
  decltype(&::FcPatternAddString) FcPatternAddString;
  decltype(&::FcConfigSubstitute) FcConfigSubstitute;
  decltype(&::FcDefaultSubstitute) FcDefaultSubstitute;
  decltype(&::FcFontSort) FcFontSort;
  decltype(&::FcPatternGetString) FcPatternGetString;
  decltype(&::FcPatternGetCharSet) FcPatternGetCharSet;
  decltype(&::FcPatternGetInteger) FcPatternGetInteger;
  decltype(&::FcFontSetDestroy) FcFontSetDestroy;
  decltype(&::FcPatternDestroy) FcPatternDestroy;
  decltype(&::FcCharSetHasChar) FcCharSetHasChar;

  // The table, loaded on the first call (main thread), or why the libraries cannot be loaded.
  static const Result<const TextApi*>& Get();
  // The table where the caller holds a face or a pattern made through it.
  static const TextApi& Loaded() {
    const auto& api = Get();
    assert(api.ok());
    return **api;
  }
};

}  // namespace engine
