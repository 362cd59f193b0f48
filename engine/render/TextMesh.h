#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/TextLayout.h"

namespace engine {

// A label drawn at its node: UTF-8 text (lines split at '\n'), a colour, and a size given as
// fontSize × characterSize / 10 design units per em, scaled further by the node's world scale.
// The block is placed on the node by `anchor`; its lines line up by `alignment`.
class TextMesh final : public ComponentT<TextMesh> {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { Set(text_, std::move(text)); }
  const Color& color() const { return color_; }
  void SetColor(Color color) { Set(color_, color); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { Set(fontSize_, size); }
  float characterSize() const { return characterSize_; }
  void SetCharacterSize(float size) { Set(characterSize_, size); }
  TextAlignment alignment() const { return alignment_; }
  void SetAlignment(TextAlignment alignment) { Set(alignment_, alignment); }
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor anchor) { Set(anchor_, anchor); }

  // Height of one em in the node's local units.
  float emUnits() const { return float(fontSize_) * characterSize_ / 10.0f; }

  const char* TypeName() const override;

 private:
  // Every setter: a value that really changes marks the label to be drawn anew.
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    MarkLookChanged();
  }

  std::string text_;
  Color color_{1, 1, 1, 1};
  int fontSize_ = 0;
  float characterSize_ = 1;
  TextAlignment alignment_ = TextAlignment::Left;
  TextAnchor anchor_ = TextAnchor::UpperLeft;
};

}  // namespace engine
