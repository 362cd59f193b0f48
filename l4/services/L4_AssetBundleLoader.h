#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Asset.h"
#include "engine/routine/Routine.h"

namespace engine {
class Sprite;
}

// Fetches asset bundles (zip archives of named assets: scene files, PNG sprites with their
// optional ".sprites.json" sheets, WAV and Ogg clips) through a persistent download cache,
// keeps every fetched bundle open for the rest of the run, and loads assets out of them by
// name with the same loaders as the packaged resources. Lives on the node
// "L4_AssetBundleLoader" that L4_Asset::Initialize creates; the registry is its only user.
//
// A download runs on a worker thread (the HTTP request, the cache, and the check of the whole
// archive; on a page the request goes out without blocking, and the check runs once it is
// answered); the routine on the frame loop only polls for the result, so no frame ever waits.
// An archive that is damaged or unsafe (names that leave a folder, links, entries past the size
// caps, an image whose header declares more pixels than the decoder takes) is a failed fetch,
// and nothing is ever written outside the cache folder, whose file names come from a hash of
// the URL and version alone. A cached copy that fails these checks is dropped from the cache.
//
// Memory is bounded per bundle and for all loaded bundles together, since they stay loaded for
// the whole run: what a bundle holds counts its inflated entries and its images and sound clips
// as decoded (from what their files hold, before any is decoded).
class L4_AssetBundleLoader : public engine::ComponentT<L4_AssetBundleLoader> {
 public:
  struct MemoryLimits {
    // One bundle: its inflated entries, decoded images and decoded clips together (one entry at
    // most this).
    uint64_t bundleBytes = uint64_t{64} << 20;
    // Every bundle loaded by one loader together.
    uint64_t totalBytes = uint64_t{128} << 20;
  };
  // The version under which every bundle is fetched and cached, whatever the caller passes:
  // a bundle once cached for a URL is served from the cache on every later run. Letting the
  // caller's version select the cached copy instead would be the other reasonable choice;
  // nothing in the app needs it yet, so the fixed version stands.
  static constexpr int32_t kCacheVersion = 1;

  // Where the download cache lives: the app sets <data folder>/bundles at start-up; until
  // then a folder under the system's temporary folder is used. Class-wide, per engine.
  static void SetCacheFolder(std::filesystem::path folder);
  static std::filesystem::path CacheFolder();
  // The limits of every loader of the current engine (tests make them small).
  static void SetMemoryLimits(MemoryLimits limits);
  static MemoryLimits memoryLimits();

  const char* TypeName() const override { return "L4_AssetBundleLoader"; }

  // The download routine; start it on this component. It reports success at once for a bundle
  // already loaded; otherwise it calls loadingAction every frame until the fetch ends, then
  // successAction (the bundle is then in loadedBundles) or errorActoin, exactly one of them.
  engine::Routine LoadAssetBundleFromWWW(std::string assetBundleName, std::string url,
                                         std::function<void()> loadingAction,
                                         std::function<void()> successAction,
                                         std::function<void()> errorActoin, int32_t version);
  // The asset `fileName` (the entry's name without extension, with or without its folders)
  // of a loaded bundle, of the given type (any type when missing); nothing when the bundle is
  // not loaded or has no such asset.
  std::shared_ptr<engine::Asset> GetLoadedBundles(const std::string& assetBundleName,
                                                  const std::string& fileName,
                                                  std::optional<engine::AssetType> loadType);
  // Every sprite of a loaded bundle, in the bundle's order (a sheet yields all its sprites);
  // empty when the bundle is not loaded.
  std::vector<std::shared_ptr<engine::Sprite>> GetLoadedBundlesAllSprite(const std::string& assetBundleName);
  bool IsDownLoaded(const std::string& name) const;
  // What the loaded bundles hold together, as counted against MemoryLimits::totalBytes.
  uint64_t heldBytes() const;

 private:
  class Bundle;
  struct Fetch;

  std::map<std::string, std::shared_ptr<Bundle>> loadedBundles;
};
