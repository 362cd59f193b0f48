#include "engine/platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/web/WebSystem.h"
#include "engine/input/KeyInput.h"

namespace {

// clang-format off
// A paste comes first from the browser's own paste event, which the paste key fires before the
// program reads the keys: its text needs no permission and no prompt in any browser. Without one
// (a paste asked for some other way), the asynchronous clipboard is read, where a browser may ask
// the user first (Firefox shows a Paste button for text another site copied). An answer that
// never comes (a prompt left open) ends in a message after a while, so a paste is never silent.
EM_JS(void, rb_clipboard_read, (int request), {
  let answered = false;
  const done = (ok, text) => {
    if (answered) return;
    answered = true;
    Module._rb_web_clipboard_done(request, ok ? 1 : 0, Module.rb.newString(text));
    if (Module.rb.backend) Module.rb.backend.wake();
  };
  const pasted = Module.rb.lastPaste;
  Module.rb.lastPaste = null;
  if (pasted && performance.now() - pasted.at < 2000) {
    done(true, pasted.text);
    return;
  }
  if (!navigator.clipboard || !navigator.clipboard.readText) {
    done(false, "this browser gives the page no clipboard");
    return;
  }
  setTimeout(() => done(false, "the browser did not hand over the clipboard"), 20000);
  navigator.clipboard.readText().then(text => done(true, text), e => done(false, "the clipboard cannot be read: " + e));
});
EM_JS(int, rb_clipboard_write, (const char* text), {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(UTF8ToString(text)).catch(e => console.error("Platform: the clipboard refused the text: " + e));
  return 1;
});
EM_JS(int, rb_is_apple, (), { return /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent) ? 1 : 0; });
EM_JS(void, rb_keys_attach, (), {
  const send = (e, down) => {
    const code = e.code || "", key = e.key || "";
    const mods = (e.ctrlKey ? 1 : 0) | (e.shiftKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    const codeText = Module.rb.newString(code), keyText = Module.rb.newString(key);
    const typed = down && !e.isComposing && !e.ctrlKey && !e.metaKey && [...key].length == 1;
    Module._rb_web_key(down ? 1 : 0, codeText, keyText, mods, e.repeat ? 1 : 0, typed ? 1 : 0);
    _free(codeText);
    _free(keyText);
    if (Module.rb.backend) Module.rb.backend.wake();
  };
  window.addEventListener("keydown", e => send(e, true));
  window.addEventListener("keyup", e => send(e, false));
  // The text of the browser's paste event, for the read that the paste key is about to ask for.
  document.addEventListener("paste", e => {
    const text = e.clipboardData ? e.clipboardData.getData("text/plain") : "";
    Module.rb.lastPaste = {text : text, at : performance.now()};
    e.preventDefault();
  });
});
// clang-format on

engine::WebPlatform* current = nullptr;
std::map<int, engine::Platform::ClipboardDone>& ClipboardRequests() {
  static std::map<int, engine::Platform::ClipboardDone> requests;
  return requests;
}

}  // namespace

namespace engine {

WebPlatform::WebPlatform() {
  current = this;
  SetDataFolder("/data");
  rb_keys_attach();
}

WebPlatform::~WebPlatform() {
  if (current == this) current = nullptr;
}

void WebPlatform::ReadClipboard(ClipboardDone done) {
  static int next = 0;
  const int request = ++next;
  ClipboardRequests().emplace(request, std::move(done));
  rb_clipboard_read(request);
}

Result<void> WebPlatform::WriteClipboard(std::string_view utf8) {
  if (!rb_clipboard_write(std::string(utf8).c_str())) return Fail("this browser gives the page no clipboard");
  return {};
}

void WebPlatform::SetTextInputEnabled(bool enabled) { textInput_ = enabled; }

KeyChord WebPlatform::pasteChord() const { return {Key::V, uint8_t(rb_is_apple() ? kModMeta : kModCtrl)}; }

void WebPlatform::LaunchAddress(const std::string& url) { web::OpenInNewTab(url); }

Key WebPlatform::KeyFromBrowser(std::string_view code, std::string_view key) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return Key(int(Key::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return Key(int(Key::A) + (c - 'A'));
  }
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return Key(int(Key::A) + (code[3] - 'A'));
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return Key(int(Key::Digit0) + (code[5] - '0'));
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
    return Key(int(Key::Digit0) + (code[6] - '0'));
  if (code.size() >= 2 && code[0] == 'F' && code.size() <= 3) {
    const int n = std::atoi(std::string(code.substr(1)).c_str());
    if (n >= 1 && n <= 12) return Key(int(Key::F1) + n - 1);
  }
  static const std::map<std::string_view, Key> kNamed = {
      {"Escape", Key::Escape},       {"Enter", Key::Enter},   {"NumpadEnter", Key::Enter},
      {"Backspace", Key::Backspace}, {"Tab", Key::Tab},       {"Space", Key::Space},
      {"Delete", Key::Delete},       {"Insert", Key::Insert}, {"ArrowLeft", Key::Left},
      {"ArrowRight", Key::Right},    {"ArrowUp", Key::Up},    {"ArrowDown", Key::Down},
      {"Home", Key::Home},           {"End", Key::End},       {"PageUp", Key::PageUp},
      {"PageDown", Key::PageDown}};
  auto it = kNamed.find(code);
  return it == kNamed.end() ? Key::Unknown : it->second;
}

std::string WebPlatform::PreferredLanguage() const { return web::BrowserLanguage(); }

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void rb_web_clipboard_done(int request, int ok, char* text) {
  auto& requests = ClipboardRequests();
  auto it = requests.find(request);
  std::string value = engine::web::TakeString(text);
  if (it == requests.end()) return;
  auto done = std::move(it->second);
  requests.erase(it);
  if (ok)
    done(std::move(value));
  else
    done(engine::Fail(value));
}

EMSCRIPTEN_KEEPALIVE void rb_web_key(int down, const char* code, const char* key, int modifiers, int repeat,
                                     int typed) {
  const engine::Key k = engine::WebPlatform::KeyFromBrowser(code, key);
  engine::KeyInput::Enqueue(engine::KeyEvent{down ? engine::KeyEvent::Down : engine::KeyEvent::Up, k,
                                             uint8_t(modifiers), repeat != 0});
  if (typed && current && current->textInputEnabled()) engine::KeyInput::EnqueueText(key);
}
}
