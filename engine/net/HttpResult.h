#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Why a request failed. None means it succeeded.
enum class HttpErrorKind {
  None,
  InvalidUrl,         // not an absolute URL that can be parsed
  UnsupportedScheme,  // anything but http and https
  Resolve,            // the host name could not be resolved
  Connect,            // no connection (refused, unreachable)
  Timeout,            // the caller's time-out ran out
  Tls,                // TLS handshake failed or the server's certificate was not valid
  TooManyRedirects,   // more redirects than the layer follows
  TooLarge,           // the response body exceeded the size cap
  Status,             // the server answered with a status of 400 or above
  Transfer,           // anything else while sending or receiving
};

const char* ToString(HttpErrorKind kind);

// The outcome of one HTTP request.
struct HttpResult {
  bool ok = false;
  std::string body;  // the response body: UTF-8 text, or raw bytes when not decoded (also kept
                     // for a failure status)
  long status = 0;   // the final response status, 0 when no response arrived
  HttpErrorKind errorKind = HttpErrorKind::None;
  std::string errorMessage;

  // A short text naming the kind and the message, e.g. "HTTP 404", "timeout: ...",
  // "connect: ...", "too large: ..."; empty for a success.
  std::string Describe() const;

  // A request that failed for `kind`, with no answer to keep.
  static HttpResult Failure(HttpErrorKind kind, std::string message);
  // A request whose body went past the cap of maxBytes.
  static HttpResult TooLarge(size_t maxBytes);
  // A request whose time-out leaves no time at all: it fails without being sent.
  static HttpResult ZeroTimeout();
};

}  // namespace engine
