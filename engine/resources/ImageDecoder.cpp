/*
 * Turns PNG bytes in memory into an Image with SDL_image: the decoded surface is converted to
 * RGBA32 and its rows are copied into the image's own buffer. A step that fails logs the file name
 * and returns null.
 */
#include "engine/resources/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

uint64_t ImageDecoder::NextImageId() {
  // Relaxed order is enough, as only the uniqueness of the number matters.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<const Image> ImageDecoder::DecodePng(std::span<const uint8_t> bytes,
                                                     const std::string& fileName) {
  // SDL takes the size as an int, so a larger one would not survive the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    Log::Error("Resources: " + fileName + ": not a PNG image (empty or too large)");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    Log::Error("Resources: " + fileName + ": " + SDL_GetError());
    return nullptr;
  }
  // Only PNG is packaged; naming the type keeps other decoders away from untrusted bytes.
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "PNG");
  // The 1 passed above makes SDL_image close rw, on failure too.
  if (!decoded) {
    Log::Error("Resources: " + fileName + ": not a PNG image (" + IMG_GetError() + ")");
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    Log::Error("Resources: " + fileName + ": cannot convert to RGBA (" + SDL_GetError() + ")");
    return nullptr;
  }
  auto image = std::make_shared<Image>();
  image->width = rgba->w;
  image->height = rgba->h;
  image->id = NextImageId();
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  image->rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  // Surface rows may be padded to pitch bytes while Image rows are exactly width * 4, hence one
  // copy per row.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image->rgba.data() + rowBytes * static_cast<size_t>(y),
                src + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), rowBytes);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine
