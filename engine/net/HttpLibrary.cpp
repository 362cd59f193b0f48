#include "engine/net/HttpLibrary.h"

#include <curl/curl.h>

#include <cassert>
#include <mutex>

namespace engine {

void HttpLibrary::Init() {
  // libcurl's global state belongs to the process, not to an engine: it is set up once and
  // never torn down (a clean-up while another engine's pool thread still runs a request would
  // pull the library out from under it). Hence a process-wide once-flag here.
  static std::once_flag once;
  std::call_once(once, [] {
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    assert(code == CURLE_OK);
    (void)code;
  });
}

}  // namespace engine
