/*
 * Maps each AssetType to its enumerator's name, and any other value to "?".
 */
#include "engine/resources/Asset.h"

namespace engine {

// The switch has no default, which lets compilers warn about an enumerator without a case.
const char* ToString(AssetType type) {
  switch (type) {
    case AssetType::Any: return "Any";
    case AssetType::NodeTemplate: return "NodeTemplate";
    case AssetType::Sprite: return "Sprite";
    case AssetType::AudioClip: return "AudioClip";
    case AssetType::Text: return "Text";
  }
  return "?";
}

}  // namespace engine
