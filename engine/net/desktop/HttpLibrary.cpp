#include "engine/net/HttpLibrary.h"

#include "engine/net/desktop/CurlApi.h"

namespace engine {

// Loads libcurl and sets up its process-wide state once (CurlApi::Get), before the caller hands
// requests to other threads. Without the library this logs why; requests then fail one by one.
void HttpLibrary::Init() { (void)CurlApi::Get(); }

}  // namespace engine
