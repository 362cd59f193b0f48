#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/bundle/BundleCache.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Sprite.h"
#include "l4/services/L4_Asset.h"
#include "l4/services/L4_AssetBundleLoader.h"
#include "tests/engine/audio/WavFixture.h"
#include "tests/l4/services/ServicesFixture.h"
#include "tests/support/PngFixture.h"
#include "tests/support/ZipBuilder.h"

using namespace engine;

namespace {

using Kind = L4_Asset::AssetType;

// An in-process HTTP server on the loopback interface that serves fixed bodies by path.
class BundleServer {
 public:
  BundleServer() {
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits;
      std::lock_guard lock(mutex_);
      auto it = bodies_.find(req.path);
      if (it == bodies_.end()) {
        res.status = 404;
        return;
      }
      if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
      res.set_content(it->second, "application/zip");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~BundleServer() { Stop(); }
  void Stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  void Serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    bodies_[path] = std::move(body);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::atomic<int> hits{0};
  std::atomic<int> delayMs{0};

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  int port_ = 0;
  std::thread thread_;
};

// What one download reported, in order.
struct Outcome {
  int loading = 0;
  int success = 0;
  int error = 0;
  bool loadedInsideSuccess = false;
  bool loadingAfterEnd = false;
};

void StartDownload(const std::string& bundle, Outcome& out);
void WaitForEnd(Engine& engine, const Outcome& out);
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir);

struct BundleFixture : testsupport::ServicesFixture {
  BundleServer server;
  std::filesystem::path dataFolder = root / "data";

  BundleFixture() {
    L4_AssetBundleLoader::SetCacheFolder(dataFolder / "bundles");
    L4_Asset::Initialize();
  }

  void Download(const std::string& bundle, Outcome& out) { StartDownload(bundle, out); }
  void WaitFor(const Outcome& out) { WaitForEnd(engine, out); }
  std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& dir) { return ListFiles(dir); }
};

void StartDownload(const std::string& bundle, Outcome& out) {
  L4_Asset::DownloadAssetBundle(
      bundle,
      [&out] {
        ++out.loading;
        if (out.success + out.error > 0) out.loadingAfterEnd = true;
      },
      [&out, bundle] {
        ++out.success;
        out.loadedInsideSuccess = L4_Asset::IsDownLoaded(bundle);
      },
      [&out] { ++out.error; }, 7);
}

// Steps frames (giving the worker real time) until the download ended; bounded.
void WaitForEnd(Engine& engine, const Outcome& out) {
  for (int i = 0; i < 3000 && out.success + out.error == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    engine.Step(1.0 / 60);
  }
}

std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::exists(dir)) return files;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (!e.is_directory()) files.push_back(e.path());
  return files;
}

// A bundle of every kind of asset; its images are packaged cards under `resources`.
std::string GoodBundle(const std::filesystem::path& resources) {
  auto CardPng = [&](const char* name) { return testsupport::ServicesFixture::ReadCardPng(resources, name); };
  const std::string sheet = R"({"sprites": [{"name": "left", "rect": [0, 0, 60, 168]},
                                             {"name": "right", "rect": [60, 0, 60, 168]}]})";
  auto wav = testsupport::MakeWav(0.5);
  return ZipBuilder::Build({
      {"Layout_Shop.json", R"({"format": 1, "root": {"children": [{"name": "Buy"}]}})"},
      {"ui/icon.png", CardPng("Ah")},
      {"ui/cards.png", CardPng("Kc")},
      {"ui/cards.sprites.json", sheet},
      {"sound/chime.wav", std::string(wav.begin(), wav.end())},
  });
}

TEST_F(BundleFixture, DownloadsStoresAndServesTheBundlesAssets) {
  server.Serve("/pack.zip", GoodBundle(packaged));
  L4_Asset::AddAssetBundleUrl("pack", server.Url("/pack.zip"));
  Outcome out;
  Download("pack", out);
  EXPECT_EQ(out.success + out.error, 0);  // the fetch runs on a worker, never inside the call
  WaitFor(out);
  EXPECT_EQ(out.success, 1);
  EXPECT_EQ(out.error, 0);
  EXPECT_TRUE(out.loadedInsideSuccess);
  EXPECT_GE(out.loading, 1);
  EXPECT_FALSE(out.loadingAfterEnd);
  EXPECT_TRUE(Logged(LogLevel::Info, "L3_Asset pack のダウンロードが完了しました"));

  L4_Asset::Add("Layout_Shop", Kind::AssetBundle, "pack");
  L4_Asset::Add("icon", Kind::AssetBundle, "pack/ui");
  L4_Asset::Add("cards", Kind::AssetBundle, "pack", "ui/cards");
  L4_Asset::Add("chime", Kind::AssetBundle, "pack");
  auto tmpl = L4_Asset::LoadTemplate("Layout_Shop");
  ASSERT_TRUE(tmpl);
  EXPECT_NE(tmpl->root()->Find("Buy"), nullptr);
  auto icon = L4_Asset::LoadSprite("icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->rect(), (PixelRect{0, 0, 120, 168}));
  EXPECT_EQ(L4_Asset::LoadSprite("icon"), icon);  // made once
  auto clip = L4_Asset::LoadAudioClip("chime");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.5, 0.002);
  EXPECT_FALSE(L4_Asset::LoadSprite("chime"));
  // Every sprite of the bundle in its order: the sheet yields its two cut-outs.
  auto all = L4_Asset::LoadAllSprite("icon");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->name(), "icon");
  EXPECT_EQ(all[1]->name(), "left");
  EXPECT_EQ(all[2]->name(), "right");
  EXPECT_EQ(L4_Asset::LoadMultipleSprite("cards", "right")->rect().x, 60);
  // Bundle assets are not copied by Instantiate.
  EXPECT_EQ(L4_Asset::Instantiate("Layout_Shop"), nullptr);

  // The cache holds one file, named by the hash of the URL and the fixed version.
  auto files = FilesUnder(dataFolder);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], BundleCache(dataFolder / "bundles").PathFor(server.Url("/pack.zip"), 1));

  // A loaded bundle reports success inside the call and fetches nothing.
  int hits = server.hits;
  Outcome again;
  Download("pack", again);
  EXPECT_EQ(again.success, 1);
  EXPECT_EQ(again.loading, 0);
  EXPECT_EQ(server.hits, hits);
}

// Two runs in a row, each its own engine, sharing one cache folder: the second one is served
// from the cache although the server is gone.
TEST(BundleCacheRuns, ALaterRunIsServedFromTheCacheWithTheServerGone) {
  Log::SetStderrEnabled(false);
  const auto folder =
      std::filesystem::temp_directory_path() / ("rb-bundle-runs-" + std::to_string(::getpid())) / "bundles";
  std::filesystem::remove_all(folder.parent_path());
  auto server = std::make_unique<BundleServer>();
  const std::string url = server->Url("/pack.zip");
  for (int run = 0; run < 2; ++run) {
    Engine engine;
    if (run == 0) server->Serve("/pack.zip", GoodBundle(Resources::Root()));
    L4_AssetBundleLoader::SetCacheFolder(folder);
    L4_Asset::Initialize();
    L4_Asset::AddAssetBundleUrl("pack", url);
    Outcome out;
    StartDownload("pack", out);
    WaitForEnd(engine, out);
    EXPECT_EQ(out.success, 1) << run;
    EXPECT_EQ(out.error, 0) << run;
    L4_Asset::Add("icon", Kind::AssetBundle, "pack", "ui/icon");
    EXPECT_TRUE(L4_Asset::LoadSprite("icon")) << run;
    if (run == 0) {
      EXPECT_EQ(server->hits, 1);
      server.reset();
    }
  }
  std::filesystem::remove_all(folder.parent_path());
  Log::SetStderrEnabled(true);
}

TEST_F(BundleFixture, ADamagedCachedCopyIsReplacedByAFreshDownload) {
  server.Serve("/pack.zip", GoodBundle(packaged));
  const std::string url = server.Url("/pack.zip");
  BundleCache cache(dataFolder / "bundles");
  ASSERT_TRUE(cache.Store(url, 1, "PK\x03\x04 not really a zip"));
  L4_Asset::AddAssetBundleUrl("pack", url);
  Outcome out;
  Download("pack", out);
  WaitFor(out);
  EXPECT_EQ(out.success, 1);
  EXPECT_EQ(server.hits, 1);
  auto stored = cache.Load(url, 1);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, GoodBundle(packaged));
}

// Every archive here must end as a failed fetch: the error callback once, no success, the
// bundle not loaded, nothing cached and nothing written anywhere else.
TEST_F(BundleFixture, HostileOrBrokenDownloadsFailWithoutWritingAnything) {
  std::string good = GoodBundle(packaged);
  struct Case {
    const char* label;
    std::string body;
    // A piece of the reason logged for the bundle.
    std::string why;
  };
  std::vector<Case> cases = {
      {"parent traversal", ZipBuilder::Build({{"../evil.txt", "x"}}), "zip: "},
      {"nested traversal", ZipBuilder::Build({{"ui/../../evil.txt", "x"}}), "zip: "},
      {"absolute name", ZipBuilder::Build({{"/tmp/evil.txt", "x"}}), "zip: "},
      {"symlink entry", ZipBuilder::Build({{"link", "", ZipBuilder::Kind::Symlink, "/etc/passwd"}}), "zip: "},
      {"bomb", ZipBuilder::Build({{"zeros.png", std::string(size_t{80} << 20, '\0')}}), "zip: "},
      {"truncated", good.substr(0, good.size() / 2), "zip: "},
      {"not an archive", "<html>Service unavailable</html>", "zip: "},
      {"empty body", "", "zip: "},
      // Past the response cap of 64 MiB: the transfer stops there.
      {"too large", std::string((size_t{64} << 20) + 1, 'x'), "failed: too large"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "bad" + std::to_string(i);
    server.Serve("/" + name + ".zip", cases[i].body);
    cases[i].body.clear();
    L4_Asset::AddAssetBundleUrl(name, server.Url("/" + name + ".zip"));
  }
  L4_Asset::AddAssetBundleUrl("missing", server.Url("/missing.zip"));  // 404
  cases.push_back({"status 404", {}, "the download of " + server.Url("/missing.zip") + " failed: HTTP 404"});
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = i + 1 == cases.size() ? "missing" : "bad" + std::to_string(i);
    Outcome out;
    Download(name, out);
    WaitFor(out);
    EXPECT_EQ(out.error, 1) << cases[i].label;
    EXPECT_EQ(out.success, 0) << cases[i].label;
    EXPECT_FALSE(L4_Asset::IsDownLoaded(name)) << cases[i].label;
    EXPECT_TRUE(Logged(LogLevel::Error, "L4_Asset " + name + " のダウンロードに失敗しました"))
        << cases[i].label;
    bool why = false;
    for (auto& [level, text] : logs)
      why |= level == LogLevel::Error && text.starts_with("L4_AssetBundleLoader: " + name + ": ") &&
             text.find(cases[i].why) != std::string::npos;
    EXPECT_TRUE(why) << cases[i].label << ": no reason with \"" << cases[i].why << "\"";
  }
  EXPECT_TRUE(FilesUnder(root).empty());
}

// An image whose header declares more pixels than the decoder takes fails the whole bundle
// before anything is decoded: a download is not cached, and a copy already in the cache is
// dropped, so that a later run does not meet it again.
TEST_F(BundleFixture, ABundleWithAnImageTooLargeIsRefusedAndNotKeptInTheCache) {
  const std::string bomb = ZipBuilder::Build({{"ui/big.png", testsupport::ZeroPng(16384, 16384)}});
  BundleCache cache(dataFolder / "bundles");
  server.Serve("/bomb.zip", bomb);
  L4_Asset::AddAssetBundleUrl("bomb", server.Url("/bomb.zip"));
  Outcome downloaded;
  Download("bomb", downloaded);
  WaitFor(downloaded);
  EXPECT_EQ(downloaded.error, 1);
  EXPECT_FALSE(L4_Asset::IsDownLoaded("bomb"));
  EXPECT_FALSE(cache.Has(server.Url("/bomb.zip"), 1));
  EXPECT_TRUE(
      Logged(LogLevel::Error,
             "L4_AssetBundleLoader: bomb: ui/big.png: the image is 16384 x 16384 pixels; an image may be at "
             "most 8192 pixels a side and 33554432 pixels in all"));

  // The same bundle already cached (by an earlier build) under a URL that now gives 404.
  const std::string url = server.Url("/gone.zip");
  ASSERT_TRUE(cache.Store(url, 1, bomb));
  L4_Asset::AddAssetBundleUrl("cached", url);
  Outcome fromCache;
  Download("cached", fromCache);
  WaitFor(fromCache);
  EXPECT_EQ(fromCache.error, 1);
  EXPECT_FALSE(cache.Has(url, 1));
  bool warned = false;
  for (auto& [level, text] : logs)
    warned |= level == LogLevel::Warning &&
              text.rfind("L4_AssetBundleLoader: the cached copy of " + url +
                             " is refused and dropped (ui/big.png: the image is 16384 x 16384",
                         0) == 0;
  EXPECT_TRUE(warned);
}

// What bundles hold counts their inflated entries and their images and clips as decoded (a clip
// as 48 kHz stereo float samples: 3 s at 8 kHz are 1,152,000 bytes), per bundle and
// for all loaded bundles together; a bundle refused for want of room stays sound in the cache.
TEST_F(BundleFixture, LoadedBundlesStayWithinTheirMemoryLimits) {
  // Two bundles of 1.5 MiB are one byte too many.
  L4_AssetBundleLoader::SetMemoryLimits({.bundleBytes = 2 << 20, .totalBytes = (3 << 20) - 1});
  const std::string half(size_t{1536} << 10, '\0');  // 1.5 MiB
  server.Serve("/a.zip", ZipBuilder::Build({{"a.txt", half}}));
  server.Serve("/b.zip", ZipBuilder::Build({{"b.txt", half}}));
  server.Serve("/big.zip", ZipBuilder::Build({{"1.txt", half}, {"2.txt", half}}));
  // 512 x 512 pixels are 1 MiB decoded: with 1.5 MiB of text that is past one bundle's limit.
  server.Serve("/image.zip",
               ZipBuilder::Build({{"a.txt", half}, {"ui/zero.png", testsupport::ZeroPng(512, 512)}}));
  const auto wav = testsupport::MakeWav(3, 8000);
  const std::string sound(wav.begin(), wav.end());
  server.Serve("/sound.zip", ZipBuilder::Build({{"a.txt", half}, {"se/tone.wav", sound}}));
  std::string slow = sound;
  slow[24] = 1, slow[25] = 0, slow[26] = 0, slow[27] = 0;  // 1 Hz
  server.Serve("/slow.zip", ZipBuilder::Build({{"se/slow.wav", slow}}));
  struct Case {
    const char* bundle;
    bool loaded;
    const char* reason;  // the start of the logged reason of a refusal
  };
  const std::vector<Case> cases = {
      {"a", true, ""},
      {"sound", false, "L4_AssetBundleLoader: sound: the bundle would hold more than 2097152 bytes"},
      {"slow", false,
       "L4_AssetBundleLoader: slow: the sound se/slow.wav is refused: its sample rate is 1 Hz; a clip needs "
       "at "
       "least 8000"},
      {"big", false, "L4_AssetBundleLoader: big: zip: archive is larger than 2097152 bytes"},
      {"image", false, "L4_AssetBundleLoader: image: the bundle would hold more than 2097152 bytes"},
      {"b", false,
       "L4_AssetBundleLoader: b: it needs 1572864 bytes, and the loaded bundles already hold 1572864 of the "
       "3145727 they may"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bundle);
    L4_Asset::AddAssetBundleUrl(c.bundle, server.Url(std::string("/") + c.bundle + ".zip"));
    Outcome out;
    Download(c.bundle, out);
    WaitFor(out);
    EXPECT_EQ(out.success, c.loaded ? 1 : 0);
    EXPECT_EQ(L4_Asset::IsDownLoaded(c.bundle), c.loaded);
    if (c.loaded) continue;
    bool logged = false;
    for (auto& [level, text] : logs) logged |= level == LogLevel::Error && text.rfind(c.reason, 0) == 0;
    EXPECT_TRUE(logged) << c.reason;
  }
  auto* loader = engine.scene().FindRoot("L4_AssetBundleLoader")->GetComponent<L4_AssetBundleLoader>();
  EXPECT_EQ(loader->heldBytes(), uint64_t{1536} << 10);
  EXPECT_TRUE(BundleCache(dataFolder / "bundles").Has(server.Url("/b.zip"), 1));
}

TEST_F(BundleFixture, NoServerIsAFailedFetch) {
  server.Stop();
  L4_Asset::AddAssetBundleUrl("pack", server.Url("/pack.zip"));
  Outcome out;
  Download("pack", out);
  WaitFor(out);
  EXPECT_EQ(out.error, 1);
  EXPECT_EQ(out.success, 0);
  const std::string why =
      "L4_AssetBundleLoader: pack: the download of " + server.Url("/pack.zip") + " failed: connect";
  bool logged = false;
  for (auto& [level, text] : logs) logged |= level == LogLevel::Error && text.starts_with(why);
  EXPECT_TRUE(logged) << AllErrors();
  // A failed name can be fetched again later.
  EXPECT_FALSE(L4_Asset::IsDownLoaded("pack"));
}

TEST_F(BundleFixture, ReInitializeStopsADownloadBeforeItReports) {
  server.Serve("/pack.zip", GoodBundle(packaged));
  server.delayMs = 150;
  L4_Asset::AddAssetBundleUrl("pack", server.Url("/pack.zip"));
  Outcome out;
  Download("pack", out);
  L4_Asset::ReInitialize();
  int loading = out.loading;
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    StepFrames(1);
  }
  EXPECT_EQ(out.success + out.error, 0);
  EXPECT_EQ(out.loading, loading);
  EXPECT_FALSE(L4_Asset::IsDownLoaded("pack"));
}

TEST_F(BundleFixture, BundlesNeverLoadedGiveNothing) {
  auto* loader = engine.scene().FindRoot("L4_AssetBundleLoader")->GetComponent<L4_AssetBundleLoader>();
  ASSERT_NE(loader, nullptr);
  EXPECT_FALSE(loader->IsDownLoaded("pack"));
  EXPECT_EQ(loader->GetLoadedBundles("pack", "icon", std::nullopt), nullptr);
  EXPECT_TRUE(loader->GetLoadedBundlesAllSprite("pack").empty());
}

}  // namespace
