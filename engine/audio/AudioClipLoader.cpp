// Registering the clip loaders is the same on every platform; only FromBytes differs (the
// mixer on the desktop, Web Audio in the browser).
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"

namespace engine {

void AudioClip::RegisterLoader() {
  static std::once_flag once;
  std::call_once(once, [] {
    Resources::RegisterLoader(
        AssetType::AudioClip, {".wav", ".ogg"},
        [](std::span<const uint8_t> bytes, const std::string& name, const std::string&) {
          std::vector<std::shared_ptr<Asset>> out;
          if (auto clip = FromBytes(name, bytes)) out.push_back(std::move(clip));
          return out;
        });
  });
}

}  // namespace engine
