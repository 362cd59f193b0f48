#pragma once

#include "frame/NodePath.h"

// The nodes that start-up finds in the start scene: the scene's roots by name, and the camera
// under "Cameras". All() lists them as paths from the scene file's root, for the test that
// resolves them against the packaged start scene.
class StartScenePaths {
 public:
  StartScenePaths() = delete;

  static constexpr const char* kLayoutController = "L4_LayoutController";
  static constexpr const char* kSystemLayout = "L4_SystemLayout";
  static constexpr const char* kCameras = "Cameras";
  // From kCameras.
  static constexpr const char* kDefaultCamera = "Default";

  static NodePathTable All() {
    return {{kLayoutController}, {kSystemLayout}, {kCameras}, {std::string(kCameras) + "/" + kDefaultCamera}};
  }
};
