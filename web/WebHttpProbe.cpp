// Diagnostics entries for the page's browser tests: they start a GET through the app's own
// clients, as any screen would, and keep the outcome where the test's script can read it.
// Nothing in the page calls them. Their strings are UTF-8 in the program's memory (the calls
// copy them); Module.rb.httpProbe is {} from the call on and {ok, text, atMs} once the request
// has ended: which callback ran, with its text, and when (performance.now()).
//   Module._rb_web_http_probe(url, timeoutSeconds)  L4_WWW: the body or the failure's description
//   Module._rb_web_bundle_probe(name, url)          a bundle through L4_Asset: "loaded" or "failed";
//                                                   "loaded" is followed by " W x H R,G,B,A" for each
//                                                   of its sprites: its size and top-left pixel
//   Module._rb_web_editor_message()                 the editor's message as shown now ("" when none),
//                                                   into Module.rb.editorMessage
#include <emscripten/emscripten.h>

#include <string>

#include "editor/EditorMessage.h"
#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/resources/Image.h"
#include "engine/resources/Sprite.h"
#include "l4/services/L4_Asset.h"
#include "l4/services/L4_AssetBundleLoader.h"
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
EM_JS(void, rb_editor_message_is, (const char* text, int length), {
  Module.rb.editorMessage = UTF8ToString(text, length);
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

extern "C" EMSCRIPTEN_KEEPALIVE void rb_web_bundle_probe(const char* name, const char* url) {
  rb_http_probe_begin();
  L4_Asset::Initialize();
  L4_Asset::AddAssetBundleUrl(name, url);
  L4_Asset::DownloadAssetBundle(
      name, [] {},
      [bundle = std::string(name)] {
        std::string text = "loaded";
        engine::Node* node = engine::Engine::Current().scene().FindRoot("L4_AssetBundleLoader");
        auto* loader = node ? node->GetComponent<L4_AssetBundleLoader>() : nullptr;
        for (const auto& sprite : loader ? loader->GetLoadedBundlesAllSprite(bundle)
                                         : std::vector<std::shared_ptr<engine::Sprite>>{}) {
          const engine::Image& image = *sprite->image();
          text += " " + std::to_string(image.width) + " x " + std::to_string(image.height) + " ";
          for (size_t i = 0; i < 4; ++i) text += (i ? "," : "") + std::to_string(image.rgba[i]);
        }
        Report(true, text);
      },
      [] { Report(false, "failed"); }, 1);
}

extern "C" EMSCRIPTEN_KEEPALIVE void rb_web_editor_message() {
  Layout_Title* screen = Layout_Title::self().get();
  const std::string text = screen ? EditorMessage::shown(*screen) : "";
  rb_editor_message_is(text.c_str(), int(text.size()));
}
