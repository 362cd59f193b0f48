#pragma once

#include <curl/curl.h>

#include <cassert>

namespace engine {

// The libcurl functions the HTTP clients call, taken from the library when HTTP is first used
// (see SharedLibrary). The members are named without the "curl_" prefix: libcurl's header turns
// calls spelled like its own functions into macros that would call the linked symbol.
struct CurlApi {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_free) free;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_strerror) url_strerror;
  decltype(&::curl_mime_init) mime_init;
  decltype(&::curl_mime_addpart) mime_addpart;
  decltype(&::curl_mime_name) mime_name;
  decltype(&::curl_mime_data) mime_data;
  decltype(&::curl_mime_free) mime_free;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_strerror) multi_strerror;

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
