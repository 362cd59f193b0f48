/*
 * Writes an RGBA image to disk by wrapping its memory in an SDL surface for SDL_image.
 */
#include "engine/resources/PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace engine {

Result<void> PngEncoder::Save(const PixelImage& image, const std::filesystem::path& path) {
  if (image.empty()) return Fail("cannot write " + path.string() + ": the image is empty");
  // The surface borrows the image's pixels instead of copying them, so the image must outlive it;
  // a row of 100 pixels takes 400 bytes.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.data()), image.width(), image.height(),
                                         32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return Fail("cannot write " + path.string() + ": " + SDL_GetError());
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!ok) return Fail("cannot write " + path.string() + ": " + IMG_GetError());
  return {};
}

}  // namespace engine
