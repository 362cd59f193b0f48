#pragma once

#include <string_view>

// Loads the start scene: a scene file whose root's children become the scene's roots
// ("L4_LayoutController", "L4_SystemLayout", "Cameras" with the camera "Default", and the node
// that carries the Initializer). The Initializer starts on the next frame step and brings the
// app up from there. Registers the frame's and the drawing components first, so the file can
// name them. Returns false, after the resource loader logged why, when the file cannot be read.
class StartScene {
 public:
  StartScene() = delete;

  static constexpr std::string_view kPath = "Start/StartScene";

  static bool Load(std::string_view path = kPath);
};
