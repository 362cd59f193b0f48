#pragma once

#include <stdexcept>
#include <string>

// Raised by L4_Asset::Instantiate for an asset name that was never added. A caller that is
// not sure whether a name is registered asks L4_Asset::IsAdded first.
class L4_AssetNotAddedError : public std::runtime_error {
 public:
  explicit L4_AssetNotAddedError(const std::string& assetName)
      : std::runtime_error("L4_Asset : [" + assetName + "] is not added!"), assetName_(assetName) {}

  const std::string& assetName() const { return assetName_; }

 private:
  std::string assetName_;
};
