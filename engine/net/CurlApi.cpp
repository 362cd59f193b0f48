#include "engine/net/CurlApi.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

std::optional<CurlApi> Load() {
  auto library = SharedLibrary::Open({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"});
  if (!library) {
    Log::Error("HTTP is not available: " + library.error());
    return std::nullopt;
  }
  CurlApi api{};
  std::string missing;
  const SharedLibrary& lib = *library;
  lib.Bind(api.global_init, "curl_global_init", missing);
  lib.Bind(api.easy_init, "curl_easy_init", missing);
  lib.Bind(api.easy_cleanup, "curl_easy_cleanup", missing);
  lib.Bind(api.easy_setopt, "curl_easy_setopt", missing);
  lib.Bind(api.easy_getinfo, "curl_easy_getinfo", missing);
  lib.Bind(api.easy_perform, "curl_easy_perform", missing);
  lib.Bind(api.easy_strerror, "curl_easy_strerror", missing);
  lib.Bind(api.free, "curl_free", missing);
  lib.Bind(api.url, "curl_url", missing);
  lib.Bind(api.url_cleanup, "curl_url_cleanup", missing);
  lib.Bind(api.url_set, "curl_url_set", missing);
  lib.Bind(api.url_get, "curl_url_get", missing);
  lib.Bind(api.url_strerror, "curl_url_strerror", missing);
  lib.Bind(api.mime_init, "curl_mime_init", missing);
  lib.Bind(api.mime_addpart, "curl_mime_addpart", missing);
  lib.Bind(api.mime_name, "curl_mime_name", missing);
  lib.Bind(api.mime_data, "curl_mime_data", missing);
  lib.Bind(api.mime_free, "curl_mime_free", missing);
  lib.Bind(api.multi_init, "curl_multi_init", missing);
  lib.Bind(api.multi_cleanup, "curl_multi_cleanup", missing);
  lib.Bind(api.multi_add_handle, "curl_multi_add_handle", missing);
  lib.Bind(api.multi_remove_handle, "curl_multi_remove_handle", missing);
  lib.Bind(api.multi_perform, "curl_multi_perform", missing);
  lib.Bind(api.multi_info_read, "curl_multi_info_read", missing);
  lib.Bind(api.multi_strerror, "curl_multi_strerror", missing);
  if (!missing.empty()) {
    Log::Error("HTTP is not available: the loaded libcurl has no " + missing);
    return std::nullopt;
  }
  // libcurl's global state belongs to the process, not to an engine: set up once, before any
  // pool thread uses it, and never torn down (a clean-up while another engine's pool thread
  // still runs a request would pull the library out from under it).
  if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    Log::Error("HTTP is not available: libcurl could not be initialised");
    return std::nullopt;
  }
  return api;
}

}  // namespace

const CurlApi* CurlApi::Get() {
  // A function-local static is initialised once, and other threads wait for it.
  static const std::optional<CurlApi> api = Load();
  return api ? &*api : nullptr;
}

}  // namespace engine
