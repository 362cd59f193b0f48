/*
 * Runs a whole GET on the calling thread: one CurlTransfer is configured, performed and turned
 * into the result, and the async form wraps that same call.
 */
#include "engine/net/HttpGet.h"

#include <cassert>
#include <utility>

#include "engine/net/desktop/CurlApi.h"
#include "engine/net/desktop/CurlTransfer.h"

namespace engine {

HttpResult HttpGet(const std::string& url, long timeoutMs, const std::string& userAgent,
                   const HttpOptions& options) {
  // Passing this check also means libcurl is loaded, which CurlApi::Loaded relies on below.
  if (auto failure = CurlTransfer::CheckUrl(url)) return *failure;
  // Configure sets a limit only for values above 0, so a 0 let through would run without one.
  if (timeoutMs == 0) return HttpResult::ZeroTimeout();
  CurlTransfer transfer;
  if (!transfer.Configure(url, timeoutMs, userAgent, options)) {
    HttpResult result;
    result.errorKind = HttpErrorKind::Transfer;
    result.errorMessage = "the HTTP library refused the request's options";
    return result;
  }
  const CURLcode code = CurlApi::Loaded().easy_perform(transfer.handle());
  return transfer.Finish(code);
}

void HttpGetAsync(const std::string& url, long timeoutMs, const std::string& userAgent,
                  const HttpOptions& options, HttpGetDone done) {
  assert(done && "HttpGetAsync needs a completion");
  done(HttpGet(url, timeoutMs, userAgent, options));
}

}  // namespace engine
