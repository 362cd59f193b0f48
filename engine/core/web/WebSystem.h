#pragma once

#include <cstdlib>
#include <string>

// What the engine's shared code asks of the browser outside the backend (built only for the
// web). The page's start-up script (startup.js) prepares what these read.
namespace engine::web {

// navigator.language ("ja", "en-US"); empty when the browser says nothing.
std::string BrowserLanguage();
// Opens an address in a new tab, detached from this page.
void OpenInNewTab(const std::string& url);
// Milliseconds on the page's clock (performance.now()).
double NowMs();
// Notes the time of a moment the page's benchmarks measure (Module.rb.marks[name]) and, once
// the next frame is on the canvas, that time too (marks[name + "Presented"]).
void Mark(const char* name);

// A string that the page handed over as malloc'd UTF-8 (null for none), freed here.
inline std::string TakeString(char* text) {
  std::string out(text ? text : "");
  std::free(text);
  return out;
}

}  // namespace engine::web
