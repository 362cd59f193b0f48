#pragma once

#include <SDL.h>

#include <cassert>

#include "engine/core/Result.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

// Every SDL function the desktop backends call, named once (see RB_SHARED_LIBRARY_TABLE); the
// members keep SDL's own names, so calls read as SDL's: `Sdl().SDL_Init(...)`.
#define RB_SDL_FUNCTIONS(X)           \
  X(, SDL_Init)                       \
  X(, SDL_InitSubSystem)              \
  X(, SDL_Quit)                       \
  X(, SDL_QuitSubSystem)              \
  X(, SDL_SetHint)                    \
  X(, SDL_GetError)                   \
  X(, SDL_ClearError)                 \
  X(, SDL_free)                       \
  X(, SDL_GetCurrentVideoDriver)      \
  X(, SDL_CreateWindow)               \
  X(, SDL_DestroyWindow)              \
  X(, SDL_GetWindowSurface)           \
  X(, SDL_UpdateWindowSurface)        \
  X(, SDL_UpdateWindowSurfaceRects)   \
  X(, SDL_CreateRenderer)             \
  X(, SDL_CreateSoftwareRenderer)     \
  X(, SDL_DestroyRenderer)            \
  X(, SDL_GetRendererOutputSize)      \
  X(, SDL_RenderClear)                \
  X(, SDL_RenderFlush)                \
  X(, SDL_RenderGeometry)             \
  X(, SDL_RenderPresent)              \
  X(, SDL_RenderReadPixels)           \
  X(, SDL_RenderSetClipRect)          \
  X(, SDL_SetRenderDrawBlendMode)     \
  X(, SDL_SetRenderDrawColor)         \
  X(, SDL_CreateTexture)              \
  X(, SDL_DestroyTexture)             \
  X(, SDL_UpdateTexture)              \
  X(, SDL_SetTextureBlendMode)        \
  X(, SDL_CreateRGBSurfaceWithFormat) \
  X(, SDL_FreeSurface)                \
  X(, SDL_LockSurface)                \
  X(, SDL_UnlockSurface)              \
  X(, SDL_ConvertSurfaceFormat)       \
  X(, SDL_ConvertPixels)              \
  X(, SDL_MapRGBA)                    \
  X(, SDL_GetRGBA)                    \
  X(, SDL_PollEvent)                  \
  X(, SDL_WaitEventTimeout)           \
  X(, SDL_GetClipboardText)           \
  X(, SDL_SetClipboardText)           \
  X(, SDL_StartTextInput)             \
  X(, SDL_StopTextInput)              \
  X(, SDL_IsTextInputActive)          \
  X(, SDL_OpenURL)                    \
  X(, SDL_GetPreferredLocales)        \
  X(, SDL_RWFromConstMem)             \
  X(, SDL_RWclose)                    \
  X(, SDL_LoadWAV_RW)                 \
  X(, SDL_FreeWAV)                    \
  X(, SDL_GetWindowSize)              \
  X(, SDL_SetWindowMinimumSize)       \
  X(, SDL_SetWindowSize)

// The SDL library, opened when a backend first needs it (see SharedLibrary) rather than linked.
// SDL brings the window system's libraries with it (X11, Wayland, PulseAudio, D-Bus and some
// thirty more); the command-line runs that draw nothing (`--help`, `--version`, the range
// commands that read and write slots) start without mapping any of them.
struct SdlApi {
  RB_SHARED_LIBRARY_TABLE(RB_SDL_FUNCTIONS)

  // The table, loaded on the first call, or why SDL cannot be loaded.
  static const Result<const SdlApi*>& Get();
  // The table where the caller already holds something made through it (a window, a renderer,
  // an audio device), so SDL is known to be loaded.
  static const SdlApi& Loaded() {
    const auto& api = Get();
    assert(api.ok());
    return **api;
  }
};

// The loaded table, for the calls of code that runs only once SDL is up.
inline const SdlApi& Sdl() { return SdlApi::Loaded(); }

}  // namespace engine
