// Feeds arbitrary bytes to the scene-file reader, as the app reads its packaged templates and
// the bundle loader reads downloaded ones. A file either gives a tree whose root is named
// after the asset, or an error that names the file.
//
// The engine's own component kinds are registered as they are; the app's kinds that the
// packaged templates name (its screens' controllers, which they list without properties) are
// registered as stand-ins of the same name, found by walking the templates at start. The
// reader treats every kind alike, so this keeps the seeds readable without building the app's
// layers with the fuzzing compiler.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/input/InputComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/SceneFileReader.h"
#include "fuzz/FuzzEngine.h"

namespace {

class StandIn : public engine::ComponentT<StandIn> {};

void RegisterStandIns(const nlohmann::json& node) {
  if (node.is_object()) {
    if (auto type = node.find("type"); type != node.end() && type->is_string() && node.size() == 1 &&
                                       !engine::ComponentRegistry::IsRegistered(type->get<std::string>()))
      engine::ComponentRegistry::Register(type->get<std::string>(),
                                          [] { return std::make_unique<StandIn>(); });
    for (const auto& [key, value] : node.items()) RegisterStandIns(value);
  } else if (node.is_array()) {
    for (const auto& value : node) RegisterStandIns(value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEngine();
  engine::RegisterRenderComponents();
  engine::RegisterInputComponents();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(RB_FUZZ_RESOURCES)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json" || name.ends_with(".sprites.json")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RegisterStandIns(nlohmann::json::parse(text, nullptr, false));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto result = engine::SceneFileReader::Read(std::span(data, size), "Fuzzed", "fuzzed.json");
  if (!result.root) {
    Check(result.error.rfind("fuzzed.json: ", 0) == 0, "a scene error does not name the file");
    return 0;
  }
  Check(result.root->name() == "Fuzzed", "the root is not named after the asset");
  return 0;
}
