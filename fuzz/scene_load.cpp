// Feeds arbitrary bytes to the scene-file reader with every component kind of the app
// registered, as the app reads its packaged templates and the bundle loader reads downloaded
// ones. A file either gives a tree whose root is named after the asset, or an error that
// names the file.

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/AppComponents.h"
#include "engine/core/Node.h"
#include "engine/resources/SceneFileReader.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEngine();
  RegisterAppComponents();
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
