#pragma once

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cassert>
#include <string>

#include "engine/core/Result.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

// The SDL_ttf and fontconfig functions the label rasterizer calls, taken from the libraries when
// the first label face is looked for (see SharedLibrary). Together with FreeType, HarfBuzz and
// GLib under them they are most of what the app maps beyond SDL itself, and a run that draws no
// text (`--help`, a bad command line) has no use for them.
#define RB_TTF_FUNCTIONS(X)   \
  X(, TTF_WasInit)            \
  X(, TTF_Init)               \
  X(, TTF_OpenFontIndexRW)    \
  X(, TTF_OpenFontIndex)      \
  X(, TTF_CloseFont)          \
  X(, TTF_SetFontSize)        \
  X(, TTF_GlyphIsProvided32)  \
  X(, TTF_RenderUTF8_Blended) \
  X(, TTF_FontLineSkip)       \
  X(, TTF_FontHeight)

#define RB_FONTCONFIG_FUNCTIONS(X) \
  X(, FcInit)                      \
  X(, FcPatternCreate)             \
  X(, FcPatternAddString)          \
  X(, FcConfigSubstitute)          \
  X(, FcDefaultSubstitute)         \
  X(, FcFontSort)                  \
  X(, FcPatternGetString)          \
  X(, FcPatternGetCharSet)         \
  X(, FcPatternGetInteger)         \
  X(, FcFontSetDestroy)            \
  X(, FcPatternDestroy)            \
  X(, FcCharSetHasChar)

// One table per library; TextApi holds both, so that calls read as the libraries' own.
struct TtfFunctions {
  RB_SHARED_LIBRARY_TABLE(RB_TTF_FUNCTIONS)
};
struct FontconfigFunctions {
  RB_SHARED_LIBRARY_TABLE(RB_FONTCONFIG_FUNCTIONS)
};

struct TextApi : TtfFunctions, FontconfigFunctions {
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
