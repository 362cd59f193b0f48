#pragma once

#include <curl/curl.h>

#include <cassert>
#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {

// The libcurl functions the HTTP clients call, taken from the library when HTTP is first used
// (see SharedLibrary). The members are named without the "curl_" prefix: libcurl's header turns
// calls spelled like its own functions into macros that would call the linked symbol.
#define RB_CURL_FUNCTIONS(X)    \
  X(curl_, global_init)         \
  X(curl_, easy_init)           \
  X(curl_, easy_cleanup)        \
  X(curl_, easy_setopt)         \
  X(curl_, easy_getinfo)        \
  X(curl_, easy_perform)        \
  X(curl_, easy_strerror)       \
  X(curl_, free)                \
  X(curl_, url)                 \
  X(curl_, url_cleanup)         \
  X(curl_, url_set)             \
  X(curl_, url_get)             \
  X(curl_, url_strerror)        \
  X(curl_, mime_init)           \
  X(curl_, mime_addpart)        \
  X(curl_, mime_name)           \
  X(curl_, mime_data)           \
  X(curl_, mime_free)           \
  X(curl_, multi_init)          \
  X(curl_, multi_cleanup)       \
  X(curl_, multi_add_handle)    \
  X(curl_, multi_remove_handle) \
  X(curl_, multi_perform)       \
  X(curl_, multi_info_read)     \
  X(curl_, multi_strerror)

struct CurlApi {
  RB_SHARED_LIBRARY_TABLE(RB_CURL_FUNCTIONS)

  // The table, loaded (and libcurl's global state set up) on the first call from any thread;
  // null when libcurl cannot be loaded, after logging why once. Callers fail their request then.
  static const CurlApi* Get();
  // The table where the caller knows libcurl is loaded: it holds a handle made by it, or
  // CurlTransfer::CheckUrl passed.
  static const CurlApi& Loaded() {
    const CurlApi* api = Get();
    assert(api != nullptr);
    return *api;
  }
};

}  // namespace engine
