#pragma once

// Pointer input for the benchmarks that run the app in a real window: events go into SDL's own
// queue, as the X server's would, so that they reach the app through the backend's event pump.

#include <SDL.h>

#include <optional>
#include <string>
#include <variant>

#include "engine/core/Math.h"
#include "engine/script/ScriptTarget.h"

namespace benchsupport {

// A left-button press, release or drag motion at `pixel` (window pixels).
inline void PushMouse(Uint32 type, engine::Vec2 pixel) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = int(pixel.x);
    event.motion.y = int(pixel.y);
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(pixel.x);
    event.button.y = int(pixel.y);
  }
  SDL_PushEvent(&event);
}

// Where a script target (a node path, as scripts name it) is on screen; nullopt with the reason
// in `problem` when it is not there.
inline std::optional<engine::Vec2> ScreenOf(const std::string& target, std::string* problem = nullptr) {
  auto resolved = engine::ScriptTarget::Resolve(target);
  if (auto* message = std::get_if<std::string>(&resolved)) {
    if (problem) *problem = *message;
    return std::nullopt;
  }
  return std::get<engine::ScriptTarget::Resolved>(resolved).screen;
}

}  // namespace benchsupport
