#include "engine/core/web/WebSystem.h"

#include <emscripten/emscripten.h>

namespace {

// A string handed from JavaScript to C++: malloc'd UTF-8 that the caller frees.
// clang-format off
EM_JS(char*, rb_web_language, (), {
  return Module.rb.newString((typeof navigator != "undefined" && navigator.language) || "");
});

EM_JS(void, rb_web_open, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

EM_JS(double, rb_web_now, (), { return performance.now(); });

EM_JS(void, rb_web_mark, (const char* name), {
  const rb = Module.rb;
  const key = UTF8ToString(name);
  rb.marks[key] = performance.now();
  (rb.pendingMarks = rb.pendingMarks || []).push(key);
  if (rb.onMark) rb.onMark(key);
});
// clang-format on

}  // namespace

namespace engine::web {

std::string BrowserLanguage() { return TakeString(rb_web_language()); }

void OpenInNewTab(const std::string& url) { rb_web_open(url.c_str()); }

double NowMs() { return rb_web_now(); }

void Mark(const char* name) { rb_web_mark(name); }

}  // namespace engine::web
