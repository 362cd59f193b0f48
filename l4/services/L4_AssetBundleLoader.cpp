#include "l4/services/L4_AssetBundleLoader.h"

#include <cctype>
#include <mutex>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundHeader.h"
#include "engine/bundle/BundleCache.h"
#include "engine/bundle/ZipArchive.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpGet.h"
#include "engine/net/HttpLibrary.h"
#include "engine/net/ThreadPool.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"

namespace {

// A download may take long on a slow network, but never forever: a stalled server must end as
// a failed fetch, not as a loading indicator that never stops.
constexpr long kFetchTimeoutMs = 120000;
constexpr const char* kUserAgent = "Android";

struct LoaderSettings {
  std::filesystem::path cacheFolder = std::filesystem::temp_directory_path() / "rangebrush-bundles";
  L4_AssetBundleLoader::MemoryLimits limits;
};

// The workers of every loader of one engine. They go with the engine, which waits for a fetch
// that is still running; its result is then dropped.
struct LoaderWorkers {
  engine::ThreadPool pool;
};

std::string_view Stem(std::string_view entry) {
  size_t slash = entry.rfind('/');
  std::string_view last = slash == std::string_view::npos ? entry : entry.substr(slash + 1);
  size_t dot = last.rfind('.');
  return dot == std::string_view::npos ? last : last.substr(0, dot);
}

std::string_view WithoutExtension(std::string_view entry) {
  size_t slash = entry.rfind('/');
  size_t dot = entry.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return entry;
  return entry.substr(0, dot);
}

std::string_view LastPart(std::string_view entry) {
  size_t slash = entry.rfind('/');
  return slash == std::string_view::npos ? entry : entry.substr(slash + 1);
}

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

constexpr std::string_view kSheetSuffix = ".sprites.json";

bool IsPng(std::string_view entry) {
  if (entry.size() < 4) return false;
  std::string tail(entry.substr(entry.size() - 4));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

bool IsSound(std::string_view entry) {
  if (entry.size() < 4) return false;
  std::string tail(entry.substr(entry.size() - 4));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".wav" || tail == ".ogg";
}

// A bundle checked whole: the archive and what it will hold once its images are decoded.
struct CheckedBundle {
  engine::ZipArchive archive;
  uint64_t bytes = 0;
};

// Adds up what the images and sound clips of an opened archive will take decoded, from what
// their files hold before any is decoded; an image or clip the decoder would refuse fails the
// whole bundle, so that a bundle is either sound or not loaded (and not cached).
engine::Result<CheckedBundle> CheckImages(engine::ZipArchive archive,
                                          const L4_AssetBundleLoader::MemoryLimits& limits) {
  uint64_t total = archive.totalBytes();
  for (const std::string& entry : archive.names()) {
    if (IsPng(entry)) {
      auto size = engine::ImageDecoder::ReadPngSize(Bytes(*archive.Read(entry)), entry);
      if (!size) return engine::Error{size.error()};
      total += size->bytes();
    } else if (IsSound(entry)) {
      auto held = engine::DecodedSoundBytes(Bytes(*archive.Read(entry)));
      if (!held) return engine::Fail("the sound " + entry + " is refused: " + held.error());
      total += *held;
    } else {
      continue;
    }
    if (total > limits.bundleBytes)
      return engine::Fail("the bundle would hold more than " + std::to_string(limits.bundleBytes) +
                          " bytes with its images and sounds decoded");
  }
  return CheckedBundle{std::move(archive), total};
}

// Opens the archive within the bundle's limit and checks its images (CheckImages); the outcome
// goes to `done` when the platform's zip reader answers (see ZipArchive::OpenMemoryAsync).
void CheckBundle(std::shared_ptr<const std::string> bytes, const L4_AssetBundleLoader::MemoryLimits& limits,
                 std::function<void(engine::Result<CheckedBundle>)> done) {
  const engine::ZipArchive::Limits zip{.maxEntryBytes = limits.bundleBytes,
                                       .maxTotalBytes = limits.bundleBytes};
  engine::ZipArchive::OpenMemoryAsync(
      std::move(bytes), zip, [limits, done = std::move(done)](engine::Result<engine::ZipArchive> archive) {
        if (!archive) return done(engine::Error{archive.error()});
        done(CheckImages(std::move(*archive), limits));
      });
}

}  // namespace

// One open bundle: the checked archive in memory and the assets already made from it, so that
// a second load of the same asset returns the same object without decoding it again.
class L4_AssetBundleLoader::Bundle {
 public:
  Bundle(engine::ZipArchive archive, uint64_t bytes) : archive_(std::move(archive)), bytes_(bytes) {}

  // What it holds or will hold: see CheckBundle.
  uint64_t bytes() const { return bytes_; }

  std::shared_ptr<engine::Asset> Load(const std::string& fileName, std::optional<engine::AssetType> type) {
    const engine::AssetType wanted = type.value_or(engine::AssetType::Any);
    for (const std::string& entry : archive_.names()) {
      if (entry.ends_with(kSheetSuffix)) continue;
      if (WithoutExtension(entry) != fileName && Stem(entry) != fileName) continue;
      auto key = std::make_pair(entry, static_cast<int>(wanted));
      if (auto it = assets_.find(key); it != assets_.end()) return it->second;
      std::optional<std::string_view> bytes = archive_.Read(entry);
      if (!bytes) continue;
      auto assets = engine::Resources::LoadFromBytes(Bytes(*bytes), LastPart(entry), wanted);
      if (assets.empty() || !assets.front()) continue;
      assets_.emplace(key, assets.front());
      return assets.front();
    }
    return nullptr;
  }

  std::vector<std::shared_ptr<engine::Sprite>> AllSprites() {
    if (allSprites_) return *allSprites_;
    std::vector<std::shared_ptr<engine::Sprite>> out;
    for (const std::string& entry : archive_.names()) {
      if (!entry.ends_with(".png")) continue;
      std::optional<std::string_view> png = archive_.Read(entry);
      if (!png) continue;
      std::string sheetName = std::string(WithoutExtension(entry)) + std::string(kSheetSuffix);
      if (std::optional<std::string_view> sheet = archive_.Read(sheetName)) {
        for (auto& sprite : engine::Resources::LoadSpriteSheetFromBytes(Bytes(*png), *sheet, Stem(entry)))
          out.push_back(std::move(sprite));
        continue;
      }
      for (auto& asset :
           engine::Resources::LoadFromBytes(Bytes(*png), LastPart(entry), engine::AssetType::Sprite))
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(asset)) out.push_back(std::move(sprite));
    }
    allSprites_ = out;
    return out;
  }

 private:
  engine::ZipArchive archive_;
  uint64_t bytes_ = 0;
  std::map<std::pair<std::string, int>, std::shared_ptr<engine::Asset>> assets_;
  std::optional<std::vector<std::shared_ptr<engine::Sprite>>> allSprites_;
};

// What a worker hands back to the routine. Only `done` is read before the worker is finished;
// everything is read and written under the lock.
struct L4_AssetBundleLoader::Fetch {
  std::mutex mutex;
  bool done = false;
  std::optional<CheckedBundle> bundle;
  std::string why;  // why there is no bundle, when there is a reason worth logging

  bool IsDone() {
    std::lock_guard lock(mutex);
    return done;
  }
  void Finish(engine::Result<CheckedBundle> result) {
    std::lock_guard lock(mutex);
    if (result)
      bundle = std::move(*result);
    else
      why = result.error();
    done = true;
  }

  // Runs on a worker: the cached copy when there is a sound one, else a download (see
  // Downloaded). On a page the worker only starts the reading of the cached copy or the
  // download, which end in later turns of the browser's event loop.
  static void Run(const std::shared_ptr<Fetch>& fetch, const std::filesystem::path& folder,
                  const std::string& url, const MemoryLimits& limits) {
    engine::BundleCache cache(folder);
    std::optional<std::string> cached = cache.Load(url, kCacheVersion);
    if (!cached) return Download(fetch, folder, url, limits);
    CheckBundle(std::make_shared<const std::string>(std::move(*cached)), limits,
                [fetch, folder, url, limits](engine::Result<CheckedBundle> checked) {
                  if (checked) return fetch->Finish(std::move(checked));
                  // With the version fixed, a refused copy would fail every later run: drop it and
                  // fetch anew.
                  engine::Log::Warning("L4_AssetBundleLoader: the cached copy of " + url +
                                       " is refused and dropped (" + checked.error() + ")");
                  std::error_code ignored;
                  std::filesystem::remove(engine::BundleCache(folder).PathFor(url, kCacheVersion), ignored);
                  Download(fetch, folder, url, limits);
                });
  }

  static void Download(const std::shared_ptr<Fetch>& fetch, const std::filesystem::path& folder,
                       const std::string& url, const MemoryLimits& limits) {
    engine::HttpOptions options;
    options.decodeText = false;  // a bundle is binary: its bytes must arrive exactly as sent
    // On the desktop the completion runs here, on the worker; on a page it runs later on the
    // main thread, so it holds its own copies of everything it needs.
    engine::HttpGetAsync(url, kFetchTimeoutMs, kUserAgent, options,
                         [fetch, folder, url, limits](engine::HttpResult response) {
                           Downloaded(fetch, engine::BundleCache(folder), url, limits, std::move(response));
                         });
  }

  // A finished download: checked whole before it is cached, so a broken response never
  // poisons the cache.
  static void Downloaded(const std::shared_ptr<Fetch>& fetch, const engine::BundleCache& cache,
                         const std::string& url, const MemoryLimits& limits, engine::HttpResult response) {
    // Why a download failed is logged with the bundle's name: the status the server answered
    // with, a time-out, the size cap, or no connection at all.
    if (!response.ok) {
      fetch->Finish(engine::Fail("the download of " + url + " failed: " + response.Describe()));
      return;
    }
    auto body = std::make_shared<const std::string>(std::move(response.body));
    CheckBundle(body, limits, [fetch, cache, url, body](engine::Result<CheckedBundle> checked) {
      if (checked) cache.Store(url, kCacheVersion, *body);
      fetch->Finish(std::move(checked));
    });
  }
};

namespace {
// Lets go of a fetch however the routine ends: finished, failed, or stopped by its owner.
template <class T>
struct ReleaseOnExit {
  std::shared_ptr<T>& held;
  ~ReleaseOnExit() { held.reset(); }
};
}  // namespace

void L4_AssetBundleLoader::SetCacheFolder(std::filesystem::path folder) {
  engine::Engine::Current().Statics<LoaderSettings>().cacheFolder = std::move(folder);
}

std::filesystem::path L4_AssetBundleLoader::CacheFolder() {
  return engine::Engine::Current().Statics<LoaderSettings>().cacheFolder;
}

void L4_AssetBundleLoader::SetMemoryLimits(MemoryLimits limits) {
  engine::Engine::Current().Statics<LoaderSettings>().limits = limits;
}

L4_AssetBundleLoader::MemoryLimits L4_AssetBundleLoader::memoryLimits() {
  return engine::Engine::Current().Statics<LoaderSettings>().limits;
}

uint64_t L4_AssetBundleLoader::heldBytes() const {
  uint64_t held = 0;
  for (const auto& [name, bundle] : loadedBundles) held += bundle->bytes();
  return held;
}

engine::Routine L4_AssetBundleLoader::LoadAssetBundleFromWWW(std::string assetBundleName, std::string url,
                                                             std::function<void()> loadingAction,
                                                             std::function<void()> successAction,
                                                             std::function<void()> errorActoin,
                                                             int32_t version) {
  // The caller's version is accepted and not used: see kCacheVersion.
  (void)version;
  if (loadedBundles.contains(assetBundleName)) {
    successAction();
    co_return;
  }
  // The cache is a plain folder and is ready at once; a folder that cannot be made only means
  // that nothing is cached (the worker then downloads and keeps the bundle in memory).
  engine::AudioClip::RegisterLoader();
  engine::HttpLibrary::Init();
  auto fetch = std::make_shared<Fetch>();
  ReleaseOnExit<Fetch> release{fetch};
  engine::Engine::Current().Statics<LoaderWorkers>().pool.Submit(
      [job = fetch, folder = CacheFolder(), url, limits = memoryLimits()] {
        Fetch::Run(job, folder, url, limits);
      });
  for (;;) {
    bool done = fetch->IsDone();
    if (done) break;
    loadingAction();
    co_await engine::NextFrame{};
  }
  std::optional<CheckedBundle> bundle;
  std::string why;
  {
    std::lock_guard lock(fetch->mutex);
    bundle = std::move(fetch->bundle);
    why = std::move(fetch->why);
  }
  if (bundle) {
    // A bundle of the same name that this one replaces gives its share back.
    const auto replaced = loadedBundles.find(assetBundleName);
    const uint64_t held = heldBytes() - (replaced != loadedBundles.end() ? replaced->second->bytes() : 0);
    const uint64_t total = memoryLimits().totalBytes;
    if (held > total || total - held < bundle->bytes) {
      why = "it needs " + std::to_string(bundle->bytes) + " bytes, and the loaded bundles already hold " +
            std::to_string(held) + " of the " + std::to_string(total) + " they may";
      bundle.reset();
    }
  }
  if (!bundle) {
    if (!why.empty()) engine::Log::Error("L4_AssetBundleLoader: " + assetBundleName + ": " + why);
    engine::Log::Error("L4_Asset " + assetBundleName + " のダウンロードに失敗しました");
    errorActoin();
    co_return;
  }
  // A page decodes the images now, off the main thread, for it has no decoder that answers at
  // once; the desktop decodes each when it is first loaded, and this step ends at once.
  auto prepared = std::make_shared<bool>(false);
  {
    std::vector<std::span<const uint8_t>> images;
    for (const std::string& entry : bundle->archive.names())
      if (IsPng(entry)) images.push_back(Bytes(*bundle->archive.Read(entry)));
    engine::ImageDecoder::PreparePngs(images, [prepared] { *prepared = true; });
  }
  for (;;) {
    bool ready = *prepared;
    if (ready) break;
    loadingAction();
    co_await engine::NextFrame{};
  }
  loadedBundles[assetBundleName] = std::make_shared<Bundle>(std::move(bundle->archive), bundle->bytes);
  engine::Log::Info("L3_Asset " + assetBundleName + " のダウンロードが完了しました");
  successAction();
}

std::shared_ptr<engine::Asset> L4_AssetBundleLoader::GetLoadedBundles(
    const std::string& assetBundleName, const std::string& fileName,
    std::optional<engine::AssetType> loadType) {
  auto it = loadedBundles.find(assetBundleName);
  if (it == loadedBundles.end()) return nullptr;
  return it->second->Load(fileName, loadType);
}

std::vector<std::shared_ptr<engine::Sprite>> L4_AssetBundleLoader::GetLoadedBundlesAllSprite(
    const std::string& assetBundleName) {
  auto it = loadedBundles.find(assetBundleName);
  if (it == loadedBundles.end()) return {};
  return it->second->AllSprites();
}

bool L4_AssetBundleLoader::IsDownLoaded(const std::string& name) const {
  return loadedBundles.contains(name);
}
