#pragma once

namespace engine {

// How the lines of a label line up with each other.
enum class TextAlignment { Left, Center, Right };

// Which point of the label's block sits on the node's position.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

}  // namespace engine
