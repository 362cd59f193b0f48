// Feeds arbitrary bytes to the reader of the packaged settings file. Whatever the text, the
// reader gives an address or "" and never throws.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzEngine.h"
#include "popups/AppSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEngine();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)AppSettings::ParseDeveloperPageUrl(text, "settings.json");
  return 0;
}
