#pragma once

#include <string>

#include "engine/resources/Asset.h"

namespace engine {

// The contents of a text file, as bytes (UTF-8 by convention; not checked).
class TextAsset : public Asset {
 public:
  TextAsset(std::string name, std::string text)
      : Asset(std::move(name), AssetType::Text), text_(std::move(text)) {}

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace engine
