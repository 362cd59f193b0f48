/*
 * Builds failure results for the request code and turns a result into a short text. The two named
 * failures go through Failure, which leaves ok false and status 0, and Describe takes its prefix
 * from ToString.
 */
#include "engine/net/HttpResult.h"

#include <utility>

namespace engine {

const char* ToString(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::None: return "none";
    case HttpErrorKind::InvalidUrl: return "invalid url";
    case HttpErrorKind::UnsupportedScheme: return "unsupported scheme";
    case HttpErrorKind::Resolve: return "resolve";
    case HttpErrorKind::Connect: return "connect";
    case HttpErrorKind::Timeout: return "timeout";
    case HttpErrorKind::Tls: return "tls";
    case HttpErrorKind::TooManyRedirects: return "too many redirects";
    case HttpErrorKind::TooLarge: return "too large";
    case HttpErrorKind::Status: return "status";
    case HttpErrorKind::Transfer: return "transfer";
  }
  // The switch has no default, so a compiler can warn when a new kind has no text; only a value
  // outside the enumerators gets here.
  return "?";
}

std::string HttpResult::Describe() const {
  if (ok) return {};
  // errorMessage is left out here: for a 503 it would only add "the server answered 503".
  if (errorKind == HttpErrorKind::Status) return "HTTP " + std::to_string(status);
  std::string text = ToString(errorKind);
  if (!errorMessage.empty()) text += ": " + errorMessage;
  return text;
}

HttpResult HttpResult::Failure(HttpErrorKind kind, std::string message) {
  HttpResult result;
  result.errorKind = kind;
  result.errorMessage = std::move(message);
  return result;
}

HttpResult HttpResult::TooLarge(size_t maxBytes) {
  return Failure(HttpErrorKind::TooLarge,
                 "the response is larger than " + std::to_string(maxBytes) + " bytes");
}

HttpResult HttpResult::ZeroTimeout() {
  return Failure(HttpErrorKind::Timeout, "a time-out of 0 ms leaves no time for the request");
}

}  // namespace engine
