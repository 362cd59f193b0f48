// A diagnostics entry for the page's browser tests: starts a GET through the app's own client,
// L4_WWW, as any screen would, and keeps its outcome where the test's script can read it.
// Nothing in the page calls it. Module._rb_web_http_probe(url, timeoutSeconds), the URL as
// UTF-8 in the program's memory (the call copies it); Module.rb.httpProbe is {} from then on
// and {ok, text, atMs} once the request has ended: which callback ran, with the body or the
// failure's description, and when (performance.now()).
#include <emscripten/emscripten.h>

#include <string>

#include "l4/services/L4_WWW.h"

namespace {

// clang-format off
EM_JS(void, rb_http_probe_begin, (), {
  Module.rb.httpProbe = {};
  if (Module.rb.backend) Module.rb.backend.wake();
});
EM_JS(void, rb_http_probe_end, (int ok, const char* text, int length), {
  Module.rb.httpProbe = {ok : !!ok, text : UTF8ToString(text, length), atMs : performance.now()};
});
// clang-format on

void Report(bool ok, const std::string& text) {
  rb_http_probe_end(ok ? 1 : 0, text.c_str(), int(text.size()));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void rb_web_http_probe(const char* url, float timeoutSecond) {
  rb_http_probe_begin();
  L4_WWW::GetServerResponceAsync(
      url, timeoutSecond, [](const std::string& body) { Report(true, body); },
      [](const std::string& description) { Report(false, description); });
}
