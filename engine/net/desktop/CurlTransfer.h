#pragma once

// Internal to engine/net: the part of a request that the blocking GET and the polled POST
// share. Nothing outside this folder includes it, so libcurl stays inside the engine.

#include <curl/curl.h>

#include <optional>
#include <string>

#include "engine/net/HttpOptions.h"
#include "engine/net/HttpResult.h"

namespace engine {

// One libcurl easy handle, configured with the layer's fixed policy: http and https only (also
// for redirects), at most HttpOptions::kMaxRedirects redirects, certificate and host name
// verification on, no signals (pool threads), the caller's time-out and a cap on the body.
class CurlTransfer {
 public:
  CurlTransfer();
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Checks that `url` is an absolute http or https URL; the failure result otherwise.
  static std::optional<HttpResult> CheckUrl(const std::string& url);

  // Sets up the handle. A negative timeoutMs means no time limit; 0 is handled by the callers
  // (it fails at once). False if libcurl refused an option (only on a broken installation).
  bool Configure(const std::string& url, long timeoutMs, const std::string& userAgent,
                 const HttpOptions& options);

  CURL* handle() const { return handle_; }

  // Builds the result from libcurl's code once the transfer has ended.
  HttpResult Finish(CURLcode code);

 private:
  static size_t OnWrite(char* data, size_t size, size_t count, void* self);

  CURL* handle_ = nullptr;
  std::string body_;
  size_t maxBytes_ = 0;
  bool tooLarge_ = false;
  bool decodeText_ = true;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace engine
