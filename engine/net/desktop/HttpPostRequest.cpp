#include "engine/net/HttpPostRequest.h"

#include <cassert>

#include "engine/net/desktop/CurlApi.h"
#include "engine/net/desktop/CurlTransfer.h"

namespace engine {

// The libcurl objects of one request, kept out of the header. They are torn down in the order
// libcurl asks for: the easy handle leaves the multi handle, then the easy handle goes, and the
// form it was sending goes last.
struct HttpPostRequest::Transfer {
  CURLM* multi = nullptr;
  curl_mime* form = nullptr;
  std::unique_ptr<CurlTransfer> easy = std::make_unique<CurlTransfer>();
  bool attached = false;

  ~Transfer() {
    if (attached) CurlApi::Loaded().multi_remove_handle(multi, easy->handle());
    easy.reset();
    if (multi != nullptr) CurlApi::Loaded().multi_cleanup(multi);
    if (form != nullptr) CurlApi::Loaded().mime_free(form);
  }
};

HttpPostRequest::HttpPostRequest() = default;
HttpPostRequest::~HttpPostRequest() = default;

bool HttpPostRequest::Start(const std::string& url, const Fields& fields, long timeoutMs,
                            const std::string& userAgent, const HttpOptions& options) {
  assert(!started_ && "HttpPostRequest::Start called twice");
  started_ = true;
  if (auto failure = CurlTransfer::CheckUrl(url)) {
    result_ = std::move(*failure);
    finished_ = true;
    return false;
  }
  if (timeoutMs == 0) {
    result_ = HttpResult::ZeroTimeout();
    finished_ = true;
    return true;
  }

  transfer_ = std::make_unique<Transfer>();
  Transfer& t = *transfer_;
  bool ok = t.easy->Configure(url, timeoutMs, userAgent, options);
  t.form = CurlApi::Loaded().mime_init(t.easy->handle());
  ok = ok && t.form != nullptr;
  for (const auto& [name, value] : fields) {
    if (!ok) break;
    curl_mimepart* part = CurlApi::Loaded().mime_addpart(t.form);
    ok = part != nullptr && CurlApi::Loaded().mime_name(part, name.c_str()) == CURLE_OK &&
         CurlApi::Loaded().mime_data(part, value.data(), value.size()) == CURLE_OK;
  }
  ok = ok && CurlApi::Loaded().easy_setopt(t.easy->handle(), CURLOPT_MIMEPOST, t.form) == CURLE_OK;
  t.multi = ok ? CurlApi::Loaded().multi_init() : nullptr;
  ok = ok && t.multi != nullptr && CurlApi::Loaded().multi_add_handle(t.multi, t.easy->handle()) == CURLM_OK;
  if (!ok) {
    result_.errorKind = HttpErrorKind::Transfer;
    result_.errorMessage = "the HTTP library could not build the form request";
    finished_ = true;
    transfer_.reset();
    return true;
  }
  t.attached = true;
  return true;
}

bool HttpPostRequest::Poll() {
  if (finished_ || !transfer_) return finished_;
  Transfer& t = *transfer_;
  int running = 0;
  // curl_multi_perform only does what is possible right now; libcurl resolves names on its own
  // thread, so nothing here waits for the network.
  const CURLMcode code = CurlApi::Loaded().multi_perform(t.multi, &running);
  if (code != CURLM_OK) {
    result_.errorKind = HttpErrorKind::Transfer;
    result_.errorMessage = CurlApi::Loaded().multi_strerror(code);
    finished_ = true;
    transfer_.reset();
    return true;
  }
  int queued = 0;
  while (CURLMsg* message = CurlApi::Loaded().multi_info_read(t.multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == t.easy->handle()) {
      result_ = t.easy->Finish(message->data.result);
      finished_ = true;
    }
  }
  if (finished_) transfer_.reset();
  return finished_;
}

}  // namespace engine
