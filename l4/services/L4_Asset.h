#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/resources/Asset.h"
#include "engine/routine/Routine.h"

namespace engine {
class AudioClip;
class NodeTemplate;
class Sprite;
}  // namespace engine
class L4_AssetBundleLoader;

// The asset registry. Code adds an asset name with where the asset lives (a folder of the
// packaged resources, or a downloaded asset bundle) and from then on loads, copies or
// downloads it by that name. Class-wide: the state belongs to the running engine.
//
// Failures of the load operations are logged and answered with nothing. Two operations raise
// instead: Instantiate of a name that was never added throws L4_AssetNotAddedError, and
// LoadMultipleSprite of an unknown name or of a sprite name that the sheet lacks throws
// std::out_of_range.
class L4_Asset {
 public:
  L4_Asset() = delete;

  enum class AssetType : int32_t { Resources = 0, AssetBundle = 1 };

  // Creates the "L4_AssetBundleLoader" node with its loader component, once.
  static void Initialize();
  // Stops every download routine started so far; the maps and loaded bundles stay.
  static void ReInitialize();
  // The registry itself: asset name to kind.
  static const std::map<std::string, AssetType>& GetAddedList();
  // Registers (or re-registers) an asset. For a bundle asset the target is cut to the bundle
  // name before its first "/". An empty fileName means the asset's own name; a missing type
  // keeps any default load type given earlier.
  static void Add(const std::string& assetName, AssetType assetType, const std::string& target,
                  const std::string& fileName = "", std::optional<engine::AssetType> type = std::nullopt);
  static bool IsAdded(const std::string& assetName);
  static void AddAssetBundleUrl(const std::string& assetBundleName, const std::string& url);

  // A new copy of the asset's node template at the root of the scene; nullptr (after a
  // warning) when the resource does not exist, and for bundle assets.
  static engine::Node* Instantiate(const std::string& fileName);
  static std::shared_ptr<engine::Asset> Load(const std::string& fileName);
  static std::shared_ptr<engine::Asset> Load(const std::string& fileName,
                                             std::optional<engine::AssetType> loadType);
  static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& fileName);
  static std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& fileName);
  static std::shared_ptr<engine::NodeTemplate> LoadTemplate(const std::string& fileName);
  // Every sprite of the asset's image; empty means nothing was found (a warning is logged).
  static std::vector<std::shared_ptr<engine::Sprite>> LoadAllSprite(const std::string& fileName);
  // One sprite of a sheet by its own name; the sheet is read once per asset name.
  static std::shared_ptr<engine::Sprite> LoadMultipleSprite(const std::string& fileName,
                                                            const std::string& spriteName);

  static void DownloadAssetBundle(const std::string& assetBundleName, std::function<void()> loadingAction,
                                  std::function<void()> successAction, std::function<void()> errorAction,
                                  int32_t version);
  static bool IsDownLoaded(const std::string& assetBundleName);
  static std::string MultiPlatformAssetUrl(const std::string& baseUrl);

 private:
  struct State {
    engine::Ref<L4_AssetBundleLoader> assetBundleLoader;
    std::map<std::string, AssetType> types;
    std::map<std::string, std::string> targets;
    std::map<std::string, std::string> fileNames;
    std::map<std::string, std::string> assetUrl;
    std::map<std::string, engine::AssetType> typeofs;
    std::vector<engine::RoutineHandle> downloadRoutineList;
    bool isInitialized = false;
    std::map<std::string, std::map<std::string, std::shared_ptr<engine::Sprite>>> multiSpriteCache;
  };
  static State& state();
  // The folder of a Resources entry: its target with a "/" at the end.
  static std::string FolderOf(const std::string& assetName);
  static void LogNotDownloaded(const std::string& bundleName);
};
