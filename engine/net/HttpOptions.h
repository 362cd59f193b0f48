#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Settings of a request beyond its URL, time-out and User-Agent. The defaults are what the app
// uses; tests lower the cap or name their own certificate authority.
struct HttpOptions {
  static constexpr size_t kDefaultMaxResponseBytes = size_t{64} << 20;
  static constexpr long kMaxRedirects = 5;

  // A response body larger than this ends the request with HttpErrorKind::TooLarge.
  size_t maxResponseBytes = kDefaultMaxResponseBytes;
  // A PEM file of trusted certificate authorities instead of the system's. Verification of the
  // server's certificate and host name is always on; this only changes whom it trusts.
  std::string caFile;
  // The body is decoded as UTF-8 text (a leading byte order mark dropped, ill-formed bytes
  // replaced by U+FFFD). Binary downloads, such as asset bundles, turn this off to receive the
  // bytes exactly as sent.
  bool decodeText = true;
};

}  // namespace engine
