/*
 * Maps asset names to the place they load from, either a Resources folder or a downloaded asset
 * bundle, and loads them on request. Add records an entry in several maps that share the asset
 * name as key, and the load methods read those maps to choose the source. Bundle entries also need
 * Initialize, which creates the loader component, then AddAssetBundleUrl and a finished
 * DownloadAssetBundle; until then their loads log a warning and return nothing. All of this lives
 * in one State object fetched through state().
 */
#include "l4/services/L4_Asset.h"

#include <cassert>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "l4/services/L4_AssetBundleLoader.h"
#include "l4/services/L4_AssetNotAddedError.h"

// Every access to the registry passes through here, so the data is that of the current engine, and
// the clip loader is registered again on each call.
L4_Asset::State& L4_Asset::state() {
  // Clips are loaded through the registry, so their loader must be known before the first load.
  engine::AudioClip::RegisterLoader();
  return engine::Engine::Current().Statics<State>();
}

void L4_Asset::Initialize() {
  State& s = state();
  // A second call returns here, so there is one loader node and the entries added so far stay.
  if (s.isInitialized) return;
  engine::Node* node = engine::Engine::Current().scene().CreateRoot("L4_AssetBundleLoader");
  // Download routines run on this node's component and the state keeps pointing to it, so it has
  // to outlive a scene change.
  node->SetKeepAcrossSceneLoads(true);
  s.assetBundleLoader = node->AddComponent<L4_AssetBundleLoader>();
  s.isInitialized = true;
}

// Stops the recorded downloads and forgets their handles. Entries, URLs, cached sprites and the
// loader stay, and isInitialized remains set.
void L4_Asset::ReInitialize() {
  State& s = state();
  if (L4_AssetBundleLoader* loader = s.assetBundleLoader.get()) {
    for (const engine::RoutineHandle& handle : s.downloadRoutineList)
      if (handle) loader->StopRoutine(handle);
  }
  s.downloadRoutineList = {};
}

// The reference is to the live map, so entries added later show up in it.
const std::map<std::string, L4_Asset::AssetType>& L4_Asset::GetAddedList() { return state().types; }

// Adding a known name again overwrites its kind, target and file name. Without a type argument, a
// type recorded earlier for that name stays.
void L4_Asset::Add(const std::string& assetName, AssetType assetType, const std::string& target,
                   const std::string& fileName, std::optional<engine::AssetType> type) {
  State& s = state();
  std::string where = target;
  // A bundle entry keeps just the part before the first slash: "ui/icons" becomes "ui". Without a
  // slash, find returns npos and substr keeps the whole target.
  if (assetType == AssetType::AssetBundle) where = target.substr(0, target.find('/'));
  s.types[assetName] = assetType;
  s.targets[assetName] = where;
  s.fileNames[assetName] = fileName.empty() ? assetName : fileName;
  if (type) s.typeofs[assetName] = *type;
}

bool L4_Asset::IsAdded(const std::string& assetName) { return state().types.contains(assetName); }

void L4_Asset::AddAssetBundleUrl(const std::string& assetBundleName, const std::string& url) {
  State& s = state();
  if (s.assetUrl.contains(assetBundleName)) {
    engine::Log::Warning("L4_Asset.AddAssetBundleUrl:「" + assetBundleName +
                         "」は既に登録されています。assetBundleName「" + assetBundleName + "」 url" + url +
                         "」で上書きされます");
  }
  s.assetUrl[assetBundleName] = url;
}

// Gives the folder with exactly one slash added if it has none at the end: "Layout" becomes
// "Layout/". A name that was never added makes at() throw std::out_of_range.
std::string L4_Asset::FolderOf(const std::string& assetName) {
  const std::string& target = state().targets.at(assetName);
  assert(!target.empty() && "a Resources entry needs a folder");
  return target.ends_with('/') ? target : target + "/";
}

void L4_Asset::LogNotDownloaded(const std::string& bundleName) {
  engine::Log::Warning("L4_Asset:「" + bundleName + "」は ダウンロードされていません");
}

engine::Node* L4_Asset::Instantiate(const std::string& fileName) {
  State& s = state();
  // Unlike Load, which logs an error and returns null, an unknown name throws here. A bundle entry
  // returns null without a log.
  if (!s.types.contains(fileName)) throw L4_AssetNotAddedError(fileName);
  if (s.types.at(fileName) != AssetType::Resources) return nullptr;
  const std::string folder = FolderOf(fileName);
  std::shared_ptr<engine::NodeTemplate> tmpl =
      engine::Resources::LoadNodeTemplate(folder + s.fileNames.at(fileName));
  if (!tmpl || !tmpl->root()) {
    engine::Log::Warning("L4_Asset:「" + fileName + "」は Resources.Load( " + folder + fileName +
                         " ) の結果Nullでした");
    return nullptr;
  }
  return engine::Instantiate(*tmpl->root(), nullptr);
}

std::shared_ptr<engine::Asset> L4_Asset::Load(const std::string& fileName) {
  State& s = state();
  auto it = s.typeofs.find(fileName);
  // The type given to Add narrows the lookup; an entry without one is loaded as Any.
  return Load(fileName, it != s.typeofs.end() ? it->second : engine::AssetType::Any);
}

std::shared_ptr<engine::Asset> L4_Asset::Load(const std::string& fileName,
                                              std::optional<engine::AssetType> loadType) {
  State& s = state();
  if (!s.types.contains(fileName)) {
    engine::Log::Error("L4_Asset:「" + fileName + "」はAddされていません！");
    return nullptr;
  }
  if (s.types.at(fileName) == AssetType::Resources) {
    const std::string folder = FolderOf(fileName);
    auto asset =
        engine::Resources::Load(folder + s.fileNames.at(fileName), loadType.value_or(engine::AssetType::Any));
    if (!asset) {
      engine::Log::Warning("L4_Asset:「" + fileName + "」は Resources.Load( " + folder + fileName +
                           " ) の結果Nullでした");
    }
    // A failed load has been logged by now, and the null still goes back to the caller.
    return asset;
  }
  const std::string& bundle = s.targets.at(fileName);
  // IsDownLoaded is also false when there is no loader, so this test guards the dereference on the
  // next line.
  if (IsDownLoaded(bundle))
    return s.assetBundleLoader->GetLoadedBundles(bundle, s.fileNames.at(fileName), loadType);
  LogNotDownloaded(bundle);
  return nullptr;
}

std::shared_ptr<engine::Sprite> L4_Asset::LoadSprite(const std::string& fileName) {
  // The cast yields null both when the load failed and when the asset is of another class; the
  // same holds for the two loaders below.
  return std::dynamic_pointer_cast<engine::Sprite>(Load(fileName, engine::AssetType::Sprite));
}

std::shared_ptr<engine::AudioClip> L4_Asset::LoadAudioClip(const std::string& fileName) {
  return std::dynamic_pointer_cast<engine::AudioClip>(Load(fileName, engine::AssetType::AudioClip));
}

std::shared_ptr<engine::NodeTemplate> L4_Asset::LoadTemplate(const std::string& fileName) {
  return std::dynamic_pointer_cast<engine::NodeTemplate>(Load(fileName, engine::AssetType::NodeTemplate));
}

std::vector<std::shared_ptr<engine::Sprite>> L4_Asset::LoadAllSprite(const std::string& fileName) {
  State& s = state();
  if (!s.types.contains(fileName)) {
    engine::Log::Error("L4_Asset:「" + fileName + "」はAddされていません！");
    return {};
  }
  if (s.types.at(fileName) == AssetType::Resources) {
    // The asset name, not the entry's file name, names the image here.
    const std::string folder = FolderOf(fileName);
    auto sprites = engine::Resources::LoadAllSprites(folder + fileName);
    if (sprites.empty()) {
      engine::Log::Warning("L4_Asset:「" + fileName + "」は Resources.LoadAll( " + folder + fileName +
                           " ) の結果Nullでした");
    }
    return sprites;
  }
  const std::string& bundle = s.targets.at(fileName);
  // For a bundle entry the asset name serves to find the bundle, and the result is all sprites the
  // loader returns for that bundle.
  if (IsDownLoaded(bundle)) return s.assetBundleLoader->GetLoadedBundlesAllSprite(bundle);
  LogNotDownloaded(bundle);
  return {};
}

// Finds one named sprite of a sheet. The first call for a sheet loads it and indexes its sprites
// by name; later calls read the index and touch neither Resources nor the loader.
std::shared_ptr<engine::Sprite> L4_Asset::LoadMultipleSprite(const std::string& fileName,
                                                             const std::string& spriteName) {
  State& s = state();
  auto cached = s.multiSpriteCache.find(fileName);
  if (cached == s.multiSpriteCache.end()) {
    // at() raises std::out_of_range for a name that was never added.
    AssetType kind = s.types.at(fileName);
    std::vector<std::shared_ptr<engine::Sprite>> sheet;
    if (kind == AssetType::Resources) {
      sheet = engine::Resources::LoadAllSprites(FolderOf(fileName) + s.fileNames.at(fileName));
    } else {
      const std::string& bundle = s.targets.at(fileName);
      if (!IsDownLoaded(bundle)) {
        LogNotDownloaded(bundle);
        // Returning before the cache is filled lets a later call succeed once the bundle has been
        // downloaded.
        return nullptr;
      }
      sheet = s.assetBundleLoader->GetLoadedBundlesAllSprite(bundle);
    }
    std::map<std::string, std::shared_ptr<engine::Sprite>> byName;
    for (auto& sprite : sheet)
      if (sprite) byName[sprite->name()] = sprite;
    cached = s.multiSpriteCache.emplace(fileName, std::move(byName)).first;
  }
  // A sprite name that the sheet lacks throws std::out_of_range rather than returning null.
  return cached->second.at(spriteName);
}

void L4_Asset::DownloadAssetBundle(const std::string& assetBundleName, std::function<void()> loadingAction,
                                   std::function<void()> successAction, std::function<void()> errorAction,
                                   int32_t version) {
  State& s = state();
  auto url = s.assetUrl.find(assetBundleName);
  if (url == s.assetUrl.end()) {
    engine::Log::Warning("L4_Asset.DownloadAssetBundle:「" + assetBundleName + "」はURLが登録されていません");
    // The error callback runs inside this call, before it returns. It must not be empty, since
    // calling an empty std::function throws std::bad_function_call.
    errorAction();
    return;
  }
  L4_AssetBundleLoader* loader = s.assetBundleLoader.get();
  assert(loader && "L4_Asset::Initialize must run before a download");
  // The assert above disappears when NDEBUG is defined, so this branch reports the missing loader
  // in such builds.
  if (!loader) {
    engine::Log::Error("L4_Asset.DownloadAssetBundle: L4_Asset.Initialize has not run");
    errorAction();
    return;
  }
  // The handle is kept so that ReInitialize can stop the download.
  s.downloadRoutineList.push_back(loader->StartRoutine(
      loader->LoadAssetBundleFromWWW(assetBundleName, url->second, std::move(loadingAction),
                                     std::move(successAction), std::move(errorAction), version)));
}

bool L4_Asset::IsDownLoaded(const std::string& assetBundleName) {
  L4_AssetBundleLoader* loader = state().assetBundleLoader.get();
  return loader && loader->IsDownLoaded(assetBundleName);
}

std::string L4_Asset::MultiPlatformAssetUrl(const std::string& baseUrl) { return baseUrl; }
