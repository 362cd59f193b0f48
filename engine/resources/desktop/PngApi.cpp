#include "engine/resources/desktop/PngApi.h"

namespace engine {
namespace {

Result<const PngApi*> Load() {
  static PngApi api{};
  auto loaded = SharedLibrary::LoadTable<PngApi>({"libpng16.so.16", "libpng16.so"}, "libpng");
  if (!loaded) return Fail("PNG images are not available: " + loaded.error());
  api = *loaded;
  return &api;
}

}  // namespace

const Result<const PngApi*>& PngApi::Get() {
  static const Result<const PngApi*> api = Load();
  return api;
}

}  // namespace engine
