// HTTP in a browser, through the page's own networking, never blocking the page: the polled
// POST is a fetch() whose outcome the frame loop collects, and the GET is a fetch() whose
// outcome is handed to its completion from the browser's event loop. The browser applies its
// own rules on top: TLS is always verified, redirects are followed, and another origin answers
// only when it allows this page.
#include <emscripten/emscripten.h>

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/web/WebSystem.h"
#include "engine/net/HttpGet.h"
#include "engine/net/HttpLibrary.h"
#include "engine/net/HttpPostRequest.h"
#include "engine/net/ThreadPool.h"
#include "engine/net/Utf8Text.h"

namespace {

// Starts a GET for the bytes exactly as sent and returns at once. The outcome goes to
// rb_web_http_get_done (kind 0: an answer with its status and body, 1: no answer, with the
// error text, 2: the time-out ran out, 3: the body passed maxBytes), and the frame loop is
// woken. The time-out covers the whole request, the body included, and both it and the size
// cap abort the transfer, so a stalled or endless answer is not read any further.
// clang-format off
EM_JS(void, rb_http_get_start, (int id, const char* url, int timeoutMs, double maxBytes), {
  const controller = new AbortController();
  let timedOut = false, tooLarge = false, timer = 0;
  if (timeoutMs > 0)
    timer = setTimeout(() =>
                            {
                              timedOut = true;
                              controller.abort();
                            },
                       timeoutMs);
  const finish = (kind, status, chunks, total, error) => {
    clearTimeout(timer);
    const body = Module.rb.newBytes(chunks, total);
    Module._rb_web_http_get_done(id, kind, status, body, total, error ? Module.rb.newString(error) : 0);
    if (Module.rb.backend) Module.rb.backend.wake();
  };
  const read = async () => {
    const response = await fetch(UTF8ToString(url), {signal : controller.signal});
    const chunks = [];
    let total = 0;
    if (response.body) {
      const reader = response.body.getReader();
      for (;;) {
        const part = await reader.read();
        if (part.done) break;
        total += part.value.length;
        if (total > maxBytes) {
          tooLarge = true;
          controller.abort();
          return finish(3, response.status, [], 0, "");
        }
        chunks.push(part.value);
      }
    } else {
      const whole = new Uint8Array(await response.arrayBuffer());
      if (whole.length > maxBytes) return finish(3, response.status, [], 0, "");
      chunks.push(whole);
      total = whole.length;
    }
    finish(0, response.status, chunks, total, "");
  };
  read().catch(e => {
    if (tooLarge) return;
    if (timedOut) return finish(2, 0, [], 0, "");
    finish(1, 0, [], 0, String(e && e.message || e));
  });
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

// An absolute http or https URL with a host; what else a URL may hold the browser checks.
std::optional<engine::HttpResult> CheckUrl(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos || scheme == 0 || scheme + 3 >= url.size() || url[scheme + 3] == '/')
    return engine::HttpResult::Failure(engine::HttpErrorKind::InvalidUrl,
                                       "not an absolute URL (" + url + ")");
  std::string name = url.substr(0, scheme);
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (name != "http" && name != "https")
    return engine::HttpResult::Failure(engine::HttpErrorKind::UnsupportedScheme,
                                       "only http and https are allowed, not " + name);
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20)
      return engine::HttpResult::Failure(engine::HttpErrorKind::InvalidUrl,
                                         "a space or control character in the URL");
  return std::nullopt;
}

engine::HttpResult Finish(int status, std::string body, const engine::HttpOptions& options) {
  engine::HttpResult result;
  result.status = status;
  if (body.size() > options.maxResponseBytes) return engine::HttpResult::TooLarge(options.maxResponseBytes);
  result.body = options.decodeText ? engine::Utf8Text::Decode(body) : std::move(body);
  if (status >= 400) {
    result.errorKind = engine::HttpErrorKind::Status;
    result.errorMessage = "HTTP " + std::to_string(status);
    return result;
  }
  result.ok = true;
  return result;
}

// The GETs in flight by id, with what their outcome needs once the browser hands it back.
struct PendingGet {
  engine::HttpOptions options;
  engine::HttpGetDone done;
};
std::unordered_map<int, PendingGet>& PendingGets() {
  static std::unordered_map<int, PendingGet> pending;
  return pending;
}
int lastGetId = 0;

engine::HttpResult GetOutcome(int kind, int status, std::string body, std::string error,
                              const engine::HttpOptions& options) {
  switch (kind) {
    case 0: return Finish(status, std::move(body), options);
    case 2:
      return engine::HttpResult::Failure(engine::HttpErrorKind::Timeout, "no answer within the time-out");
    case 3: return engine::HttpResult::TooLarge(options.maxResponseBytes);
    default:
      return engine::HttpResult::Failure(engine::HttpErrorKind::Connect,
                                         error.empty() ? "no answer" : std::move(error));
  }
}

}  // namespace

namespace engine {

void HttpLibrary::Init() {}

void HttpGetAsync(const std::string& url, long timeoutMs, const std::string& userAgent,
                  const HttpOptions& options, HttpGetDone done) {
  assert(done && "HttpGetAsync needs a completion");
  // A page cannot set the User-Agent header.
  (void)userAgent;
  if (auto failure = CheckUrl(url)) return done(std::move(*failure));
  if (timeoutMs == 0) return done(HttpResult::ZeroTimeout());
  const int id = ++lastGetId;
  PendingGets().emplace(id, PendingGet{options, std::move(done)});
  rb_http_get_start(id, url.c_str(), int(timeoutMs), double(options.maxResponseBytes));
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
    result_ = HttpResult::ZeroTimeout();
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
    result_ = HttpResult::Failure(HttpErrorKind::Timeout, "no answer within the time-out");
  else if (status == 0)
    result_ = HttpResult::Failure(HttpErrorKind::Connect, body);
  else
    result_ = Finish(status, std::move(body), transfer_->options);
  transfer_.reset();
  finished_ = true;
  return true;
}

}  // namespace engine

// The browser's answer to a GET (see rb_http_get_start): body (malloc'd, `length` bytes) and
// error (a malloc'd string) are taken over here.
extern "C" EMSCRIPTEN_KEEPALIVE void rb_web_http_get_done(int id, int kind, int status, char* body,
                                                          int length, char* error) {
  std::string bytes;
  if (body) bytes.assign(body, size_t(length));
  std::free(body);
  std::string text = engine::web::TakeString(error);
  auto found = PendingGets().find(id);
  if (found == PendingGets().end()) return;
  PendingGet pending = std::move(found->second);
  PendingGets().erase(found);
  // The completion runs from the browser's event loop, where nothing above would catch what it
  // throws; it is reported as a failed pool task is.
  engine::ThreadPool::RunTask(
      [&] { pending.done(GetOutcome(kind, status, std::move(bytes), std::move(text), pending.options)); });
}
