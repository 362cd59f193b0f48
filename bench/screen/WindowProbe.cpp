// The yardstick of the screen benchmarks: the least an SDL program does to show a window. It
// maps a window of the given size and presents one frame of one colour, then waits for events;
// with --echo it fills the window with the other colour on every mouse press and move and
// presents that at once, the shortest way from an input event to a changed pixel.
//   window_probe WIDTH HEIGHT [--echo]
#include <SDL.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const bool echo = argc > 3 && std::strcmp(argv[3], "--echo") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Window Probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  bool light = false;
  auto show = [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_FillRect(
        surface, nullptr,
        light ? SDL_MapRGB(surface->format, 200, 200, 200) : SDL_MapRGB(surface->format, 40, 40, 40));
    SDL_UpdateWindowSurface(window);
  };
  show();
  for (SDL_Event event; SDL_WaitEvent(&event);) {
    if (event.type == SDL_QUIT) break;
    if (echo && (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN)) {
      light = !light;
      show();
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) show();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
