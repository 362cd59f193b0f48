#pragma once

#include <string>

#include "engine/net/HttpOptions.h"
#include "engine/net/HttpResult.h"

namespace engine {

// A blocking GET for pool threads (never call it on the frame loop's thread). timeoutMs limits
// the whole request: a positive value is the limit, 0 fails at once with a time-out, and a
// negative value means no limit. Redirects are followed (at most HttpOptions::kMaxRedirects,
// http and https only); a status of 400 or above is a failure. The body comes back as UTF-8.
HttpResult HttpGet(const std::string& url, long timeoutMs, const std::string& userAgent,
                   const HttpOptions& options = {});

}  // namespace engine
