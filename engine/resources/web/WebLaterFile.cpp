// The page's LaterFile: the file is fetched from beside the page (it is not in the start-up pack)
// and handed over on the main thread.
#include <emscripten.h>

#include <string>

#include "engine/core/web/WebSystem.h"
#include "engine/net/HttpGet.h"
#include "engine/resources/LaterFile.h"

namespace {

// The address of a file beside the page: its name resolved against the page's own address.
EM_JS(char*, rb_web_beside_page, (const char* name),
      { return Module.rb.newString(new URL(UTF8ToString(name), location.href).href); });

}  // namespace

namespace engine {

std::unique_ptr<LaterFile> LaterFile::Read(const std::string& path, Process process) {
  auto file = std::make_unique<LaterFile>();
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string url = web::TakeString(rb_web_beside_page(name.c_str()));
  HttpOptions options;
  options.decodeText = false;
  HttpGetAsync(url, 60000, "", options,
               [process = std::move(process), done = file->done_, url](HttpResult result) {
                 if (result.ok) {
                   std::vector<uint8_t> bytes(result.body.begin(), result.body.end());
                   process(std::move(bytes), "");
                 } else {
                   process(std::nullopt, "cannot fetch " + url + ": " + result.errorMessage);
                 }
                 done->store(true, std::memory_order_release);
               });
  return file;
}

LaterFile::~LaterFile() = default;

}  // namespace engine
