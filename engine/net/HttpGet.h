#pragma once

#include <functional>
#include <string>

#include "engine/net/HttpOptions.h"
#include "engine/net/HttpResult.h"

namespace engine {

#if !defined(__EMSCRIPTEN__)
// A blocking GET for pool threads (never call it on the frame loop's thread). timeoutMs limits
// the whole request: a positive value is the limit, 0 fails at once with a time-out, and a
// negative value means no limit. Redirects are followed (at most HttpOptions::kMaxRedirects,
// http and https only); a status of 400 or above is a failure. The body comes back as UTF-8.
// A page has no threads to block, so there only HttpGetAsync exists.
HttpResult HttpGet(const std::string& url, long timeoutMs, const std::string& userAgent,
                   const HttpOptions& options = {});
#endif

// The same GET for code that must also run on a page, with the outcome handed to `done`
// exactly once. On the desktop it is HttpGet, and `done` runs before this returns, on the
// calling (pool) thread. On a page the request goes out without blocking and `done` runs later
// on the main thread, from the browser's event loop between frames, which is then woken;
// only a request refused before it starts (a bad URL, a time-out of 0) ends at once, as on the
// desktop. `done` must own everything it touches: the caller may be gone by the time it runs.
using HttpGetDone = std::function<void(HttpResult)>;
void HttpGetAsync(const std::string& url, long timeoutMs, const std::string& userAgent,
                  const HttpOptions& options, HttpGetDone done);

}  // namespace engine
