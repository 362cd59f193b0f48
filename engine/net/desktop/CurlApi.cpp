#include "engine/net/desktop/CurlApi.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::optional<CurlApi> Load() {
  auto loaded =
      SharedLibrary::LoadTable<CurlApi>({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, "libcurl");
  if (!loaded) {
    Log::Error("HTTP is not available: " + loaded.error());
    return std::nullopt;
  }
  const CurlApi& api = *loaded;
  // libcurl's global state belongs to the process, not to an engine: set up once, before any
  // pool thread uses it, and never torn down (a clean-up while another engine's pool thread
  // still runs a request would pull the library out from under it).
  if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    Log::Error("HTTP is not available: libcurl could not be initialised");
    return std::nullopt;
  }
  return *loaded;
}

}  // namespace

const CurlApi* CurlApi::Get() {
  // A function-local static is initialised once, and other threads wait for it.
  static const std::optional<CurlApi> api = Load();
  return api ? &*api : nullptr;
}

}  // namespace engine
