/*
 * Fills the table of libpng functions from the shared library on the first Get; a failure is kept
 * as well, so later calls return the same error without trying again.
 */
#include "engine/resources/PngApi.h"

#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

Result<const PngApi*> Load() {
  static PngApi api{};
  auto png = SharedLibrary::Open({"libpng16.so.16", "libpng16.so"});
  if (!png) return Fail("PNG images are not available: " + png.error());
  std::string missing;
  bool ok = true;
// Bind stands before ok, so it runs for every name even after one has failed.
#define RB_PNG_BIND(name) ok = png->Bind(api.name, #name, missing) && ok;
  RB_PNG_FUNCTIONS(RB_PNG_BIND)
#undef RB_PNG_BIND
  if (!ok) return Fail("PNG images are not available: the loaded libpng has no " + missing);
  return &api;
}

}  // namespace

const Result<const PngApi*>& PngApi::Get() {
  static const Result<const PngApi*> api = Load();
  return api;
}

}  // namespace engine
