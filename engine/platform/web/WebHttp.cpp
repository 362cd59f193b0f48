// HTTP in a browser, through the page's own networking: the polled POST is a fetch() whose
// outcome the frame loop collects, and the blocking GET (run by the thread pool's tasks, which
// on a page without threads run on the main thread between frames) is a synchronous request
// for the bytes exactly as sent. The browser applies its own rules on top: TLS is always
// verified, redirects are followed, and another origin answers only when it allows this page.
#include <emscripten/emscripten.h>

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpGet.h"
#include "engine/net/HttpLibrary.h"
#include "engine/net/HttpPostRequest.h"
#include "engine/net/Utf8Text.h"
#include "engine/platform/web/WebSystem.h"

namespace {

// Sends a GET and waits for it. *status is the HTTP status (0 when no answer came); the body
// is malloc'd, its length in *length; an error text (malloc'd) comes back in *error.
// clang-format off
EM_JS(uint8_t*, rb_http_get_sync, (const char* url, int* status, int* length, char** error), {
  const request = new XMLHttpRequest();
  let failure = "";
  try {
    request.open("GET", UTF8ToString(url), false);
    // Bytes through a text response: every byte becomes one character below 256.
    request.overrideMimeType("text/plain; charset=x-user-defined");
    request.send(null);
  } catch (e) {
    failure = String(e && e.message || e);
  }
  HEAP32[status >> 2] = failure ? 0 : request.status;
  if (failure) {
    HEAP32[error >> 2] = Module.rb.newString(failure);
    HEAP32[length >> 2] = 0;
    return 0;
  }
  const body = request.responseText || "";
  const out = _malloc(body.length + 1);
  for (let i = 0; i < body.length; ++i) HEAPU8[out + i] = body.charCodeAt(i) & 0xff;
  HEAP32[length >> 2] = body.length;
  HEAP32[error >> 2] = 0;
  return out;
});

// Starts a multipart form POST; returns its id. Fields come as pairs of C strings.
EM_JS(int, rb_http_post_start, (const char* url, const char** fields, int count, int timeoutMs), {
  const rb = Module.rb;
  rb.posts = rb.posts || new Map();
  rb.nextPost = (rb.nextPost || 0) + 1;
  const id = rb.nextPost;
  const form = new FormData();
  for (let i = 0; i < count; ++i)
    form.append(UTF8ToString(HEAP32[(fields >> 2) + 2 * i]), UTF8ToString(HEAP32[(fields >> 2) + 2 * i + 1]));
  const state = {done : false, status : 0, body : "", error : "", timedOut : false};
  rb.posts.set(id, state);
  const controller = new AbortController();
  let timer = 0;
  if (timeoutMs > 0)
    timer = setTimeout(() =>
                            {
                              state.timedOut = true;
                              controller.abort();
                            },
                       timeoutMs);
  fetch(UTF8ToString(url), {method : "POST", body : form, signal : controller.signal})
      .then(response => response.text().then(text =>
                                                     {
                                                       state.status = response.status;
                                                       state.body = text;
                                                     }))
      .catch(e => { state.error = String(e && e.message || e); })
      .finally(() => {
        clearTimeout(timer);
        state.done = true;
        if (rb.backend) rb.backend.wake();
      });
  return id;
});
// -1 while running; else the status (0: no answer), with the body or the error text in
// *text (malloc'd) and whether it timed out in *timedOut. The request is forgotten then.
EM_JS(int, rb_http_post_poll, (int id, char** text, int* timedOut), {
  const state = Module.rb.posts.get(id);
  if (!state) return 0;
  if (!state.done) return -1;
  Module.rb.posts.delete(id);
  HEAP32[text >> 2] = Module.rb.newString(state.error || state.body);
  HEAP32[timedOut >> 2] = state.timedOut ? 1 : 0;
  return state.error ? 0 : state.status;
});
EM_JS(void, rb_http_post_forget, (int id), {
  if (Module.rb.posts) Module.rb.posts.delete(id);
});
// clang-format on

engine::HttpResult Failure(engine::HttpErrorKind kind, std::string message) {
  engine::HttpResult result;
  result.errorKind = kind;
  result.errorMessage = std::move(message);
  return result;
}

// An absolute http or https URL with a host; what else a URL may hold the browser checks.
std::optional<engine::HttpResult> CheckUrl(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos || scheme == 0 || scheme + 3 >= url.size() || url[scheme + 3] == '/')
    return Failure(engine::HttpErrorKind::InvalidUrl, "not an absolute URL (" + url + ")");
  std::string name = url.substr(0, scheme);
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (name != "http" && name != "https")
    return Failure(engine::HttpErrorKind::UnsupportedScheme, "only http and https are allowed, not " + name);
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20)
      return Failure(engine::HttpErrorKind::InvalidUrl, "a space or control character in the URL");
  return std::nullopt;
}

engine::HttpResult Finish(int status, std::string body, const engine::HttpOptions& options) {
  engine::HttpResult result;
  result.status = status;
  if (body.size() > options.maxResponseBytes)
    return Failure(engine::HttpErrorKind::TooLarge,
                   "the response is larger than " + std::to_string(options.maxResponseBytes) + " bytes");
  result.body = options.decodeText ? engine::Utf8Text::Decode(body) : std::move(body);
  if (status >= 400) {
    result.errorKind = engine::HttpErrorKind::Status;
    result.errorMessage = "HTTP " + std::to_string(status);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

namespace engine {

void HttpLibrary::Init() {}

HttpResult HttpGet(const std::string& url, long timeoutMs, const std::string& userAgent,
                   const HttpOptions& options) {
  // A page cannot set the User-Agent header, and a synchronous request has no time limit of
  // its own; the browser gives up on a dead connection by itself.
  (void)userAgent;
  if (auto failure = CheckUrl(url)) return *failure;
  if (timeoutMs == 0) return Failure(HttpErrorKind::Timeout, "the time-out left no time for the request");
  int status = 0, length = 0;
  char* error = nullptr;
  uint8_t* body = rb_http_get_sync(url.c_str(), &status, &length, &error);
  if (!body) return Failure(HttpErrorKind::Connect, engine::web::TakeString(error));
  std::string bytes(reinterpret_cast<const char*>(body), size_t(length));
  std::free(body);
  if (status == 0) return Failure(HttpErrorKind::Connect, "no answer from " + url);
  return Finish(status, std::move(bytes), options);
}

struct HttpPostRequest::Transfer {
  int id = 0;
  HttpOptions options;
  ~Transfer() { rb_http_post_forget(id); }
};

HttpPostRequest::HttpPostRequest() = default;
HttpPostRequest::~HttpPostRequest() = default;

bool HttpPostRequest::Start(const std::string& url, const Fields& fields, long timeoutMs,
                            const std::string& userAgent, const HttpOptions& options) {
  assert(!started_ && "HttpPostRequest::Start called twice");
  (void)userAgent;
  started_ = true;
  if (auto failure = CheckUrl(url)) {
    result_ = std::move(*failure);
    finished_ = true;
    return false;
  }
  if (timeoutMs == 0) {
    result_ = Failure(HttpErrorKind::Timeout, "the time-out left no time for the request");
    finished_ = true;
    return true;
  }
  std::vector<const char*> pairs;
  for (const auto& [name, value] : fields) pairs.insert(pairs.end(), {name.c_str(), value.c_str()});
  transfer_ = std::make_unique<Transfer>();
  transfer_->options = options;
  transfer_->id = rb_http_post_start(url.c_str(), pairs.data(), int(fields.size()), int(timeoutMs));
  return true;
}

bool HttpPostRequest::Poll() {
  if (finished_ || !transfer_) return finished_;
  char* text = nullptr;
  int timedOut = 0;
  const int status = rb_http_post_poll(transfer_->id, &text, &timedOut);
  if (status < 0) return false;
  std::string body = engine::web::TakeString(text);
  if (timedOut)
    result_ = Failure(HttpErrorKind::Timeout, "no answer within the time-out");
  else if (status == 0)
    result_ = Failure(HttpErrorKind::Connect, body);
  else
    result_ = Finish(status, std::move(body), transfer_->options);
  transfer_.reset();
  finished_ = true;
  return true;
}

bool HttpPostRequest::finished() const { return finished_; }
const HttpResult& HttpPostRequest::result() const {
  assert(finished_);
  return result_;
}

}  // namespace engine
