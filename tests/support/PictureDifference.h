#pragma once

// How far a screenshot is from its reference picture: the pixels in which they differ beyond
// what rounding in the drawing may move (the fonts' anti-aliasing, a blend one step off), and the
// share of the picture allowed to differ, a tenth of a percent. A layout that moved, a label that
// went missing, a colour that changed or a popup that did not open all show as more. The desktop
// flows and the page's pictures (through compare_pictures) are judged by this one rule.

#include <cstddef>
#include <cstdlib>

#include "engine/resources/Image.h"

namespace testsupport {

class PictureDifference {
 public:
  static constexpr int kChannelSlack = 40;

  static size_t DifferingPixels(const engine::Image& shot, const engine::Image& reference) {
    size_t differing = 0;
    for (size_t i = 0; i + 3 < shot.rgba.size() && i + 3 < reference.rgba.size(); i += 4) {
      for (size_t c = 0; c < 3; ++c) {
        if (std::abs(int(shot.rgba[i + c]) - int(reference.rgba[i + c])) > kChannelSlack) {
          ++differing;
          break;
        }
      }
    }
    return differing;
  }
  // The most pixels of a picture that may differ while it still matches.
  static size_t Allowance(const engine::Image& picture) {
    return size_t(picture.width) * size_t(picture.height) / 1000;
  }
};

}  // namespace testsupport
