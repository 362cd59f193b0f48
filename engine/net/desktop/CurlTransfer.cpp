#include "engine/net/desktop/CurlTransfer.h"

#include <string_view>

#include "engine/net/Utf8Text.h"
#include "engine/net/desktop/CurlApi.h"

namespace engine {
namespace {

HttpErrorKind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT: return HttpErrorKind::InvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpErrorKind::UnsupportedScheme;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpErrorKind::Resolve;
    case CURLE_COULDNT_CONNECT: return HttpErrorKind::Connect;
    case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE: return HttpErrorKind::Tls;
    case CURLE_TOO_MANY_REDIRECTS: return HttpErrorKind::TooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED: return HttpErrorKind::TooLarge;
    default: return HttpErrorKind::Transfer;
  }
}

}  // namespace

CurlTransfer::CurlTransfer() {
  // CurlApi::Get also sets up libcurl's process-wide state on first use. Without libcurl (logged when it was
  // first asked for) the handle stays null and Configure fails; callers check the URL first, which reports
  // it.
  if (const CurlApi* api = CurlApi::Get()) handle_ = api->easy_init();
}

CurlTransfer::~CurlTransfer() {
  if (handle_ != nullptr) CurlApi::Loaded().easy_cleanup(handle_);
}

std::optional<HttpResult> CurlTransfer::CheckUrl(const std::string& url) {
  if (!CurlApi::Get())
    return HttpResult::Failure(HttpErrorKind::Transfer, "HTTP is not available: libcurl could not be loaded");
  CURLU* parsed = CurlApi::Loaded().url();
  if (parsed == nullptr) return HttpResult::Failure(HttpErrorKind::Transfer, "out of memory");
  // Accept any syntactically valid scheme here so that a well-formed ftp:// or file:// URL is
  // reported as the scheme being refused rather than as unparsable.
  const CURLUcode code =
      CurlApi::Loaded().url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  std::optional<HttpResult> failure;
  if (code != CURLUE_OK) {
    failure = HttpResult::Failure(HttpErrorKind::InvalidUrl,
                                  std::string(CurlApi::Loaded().url_strerror(code)) + " (" + url + ")");
  } else {
    char* scheme = nullptr;
    if (CurlApi::Loaded().url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr) {
      failure = HttpResult::Failure(HttpErrorKind::InvalidUrl, "no scheme (" + url + ")");
    } else {
      const std::string_view s(scheme);
      if (s != "http" && s != "https") {
        failure = HttpResult::Failure(HttpErrorKind::UnsupportedScheme,
                                      "only http and https are allowed, not " + std::string(s));
      }
      CurlApi::Loaded().free(scheme);
    }
  }
  CurlApi::Loaded().url_cleanup(parsed);
  return failure;
}

bool CurlTransfer::Configure(const std::string& url, long timeoutMs, const std::string& userAgent,
                             const HttpOptions& options) {
  maxBytes_ = options.maxResponseBytes;
  decodeText_ = options.decodeText;
  bool ok = handle_ != nullptr;
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && CurlApi::Loaded().easy_setopt(handle_, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_ERRORBUFFER, errorBuffer_);
  // Pool threads must not get signals from libcurl's resolver time-outs.
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, HttpOptions::kMaxRedirects);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) set(CURLOPT_CAINFO, options.caFile.c_str());
  if (timeoutMs > 0) set(CURLOPT_TIMEOUT_MS, timeoutMs);
  if (!userAgent.empty()) set(CURLOPT_USERAGENT, userAgent.c_str());
  // A declared Content-Length above the cap ends the request before the body is read; bodies
  // without one are counted in OnWrite.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
  set(CURLOPT_WRITEFUNCTION, &CurlTransfer::OnWrite);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  return ok;
}

size_t CurlTransfer::OnWrite(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  const size_t bytes = size * count;
  if (bytes > transfer->maxBytes_ - transfer->body_.size()) {
    transfer->tooLarge_ = true;
    return 0;  // anything but `bytes` makes libcurl end the transfer with a write error
  }
  transfer->body_.append(data, bytes);
  return bytes;
}

HttpResult CurlTransfer::Finish(CURLcode code) {
  HttpResult result;
  long status = 0;
  CurlApi::Loaded().easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
  result.status = status;
  if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    result = HttpResult::TooLarge(maxBytes_);
    result.status = status;
    return result;
  }
  if (code != CURLE_OK) {
    result.errorKind = KindOf(code);
    result.errorMessage =
        errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : CurlApi::Loaded().easy_strerror(code);
    return result;
  }
  if (decodeText_) {
    result.body = Utf8Text::Decode(body_);
    body_.clear();
  } else {
    result.body = std::move(body_);
  }
  if (status >= 400) {
    result.errorKind = HttpErrorKind::Status;
    result.errorMessage = "the server answered " + std::to_string(status);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace engine
