// The yardstick for the app's own start-up: a program that links SDL and asks it one question,
// then exits. What the dynamic loader does for it is the least any SDL program pays.
#include <SDL.h>

int main(int, char**) {
  SDL_version version;
  SDL_GetVersion(&version);
  return version.major == 0 ? 1 : 0;
}
