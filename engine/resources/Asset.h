#pragma once

#include <string>
#include <utility>

namespace engine {

// The kind of asset a load asks for. Any accepts whatever file is found at the path.
enum class AssetType { Any, NodeTemplate, Sprite, AudioClip, Text };

const char* ToString(AssetType type);

// Base of everything the resource loaders hand out. Assets are immutable once loaded and
// shared between all users through std::shared_ptr.
class Asset {
 public:
  Asset(std::string name, AssetType type) : name_(std::move(name)), type_(type) {}
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  // The asset's own name: the file name without extension, or a sprite's name in its sheet.
  const std::string& name() const { return name_; }
  AssetType type() const { return type_; }

 private:
  std::string name_;
  AssetType type_;
};

}  // namespace engine
