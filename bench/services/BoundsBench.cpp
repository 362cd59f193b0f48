// Peak resident memory of loading hostile images and bundles, each in a child process of its
// own (this program run again with --bounds-child), through the same calls the app makes: a
// bundle fetched through L4_Asset from a filled download cache, then every sprite of it
// loaded; a packaged PNG loaded by resource path. Reported per case: the child's peak RSS
// (ru_maxrss from wait4), whether the bundle or sprite loaded, and whether the cached copy is
// still in the cache afterwards. A child that dies (std::bad_alloc) reports exit code 134.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/BundleCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "l4/services/L4_Asset.h"
#include "l4/services/L4_AssetBundleLoader.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/PngFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFlag = "--bounds-child";
// Nothing listens there: a bundle that the cache cannot serve fails at once.
constexpr const char* kUrl = "http://127.0.0.1:9/pack.zip";

// The child: 0 when the asset loaded, 3 when it was refused.
int RunChild(const std::string& kind, const fs::path& dir) {
  engine::Log::SetStderrEnabled(false);
  engine::Engine engine;
  if (kind == "packaged") {
    engine::Resources::SetRoot(dir / "resources");
    return engine::Resources::LoadSprite("Big") ? 0 : 3;
  }
  L4_AssetBundleLoader::SetCacheFolder(dir / "bundles");
  L4_Asset::Initialize();
  L4_Asset::AddAssetBundleUrl("pack", kUrl);
  int ended = 0;
  bool loaded = false;
  L4_Asset::DownloadAssetBundle(
      "pack", [] {}, [&] { ended = 1, loaded = true; }, [&] { ended = 1; }, 1);
  for (int i = 0; i < 6000 && ended == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Step(1.0 / 60);
  }
  if (!loaded) return 3;
  L4_Asset::Add("all", L4_Asset::AssetType::AssetBundle, "pack");
  (void)L4_Asset::LoadAllSprite("all");
  return 0;
}

struct ChildRun {
  int code = -1;
  long maxRssKb = 0;
};

// The child starts as a copy of this process, so the benchmark keeps nothing big alive while it
// spawns one (the bundles are built and their sources freed first).
ChildRun Spawn(const std::string& kind, const fs::path& dir) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string dirText = dir.string();
  ChildRun run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(self.c_str(), self.c_str(), kChildFlag, kind.c_str(), dirText.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.maxRssKb = usage.ru_maxrss;
  return run;
}

void Report(benchmark::State& state, const ChildRun& run, bool cachedAfter) {
  state.counters["peak_rss_mb"] = static_cast<double>(run.maxRssKb) / 1024.0;
  state.counters["loaded"] = run.code == 0 ? 1 : 0;
  state.counters["exit_code"] = run.code;
  state.counters["cached_after"] = cachedAfter ? 1 : 0;
}

void RunBundle(benchmark::State& state, const std::string& bundle) {
  const testsupport::TempDir temp("rb-bench-bounds-");
  const engine::BundleCache cache(temp.path() / "bundles");
  state.counters["bundle_kb"] = static_cast<double>(bundle.size()) / 1024.0;
  ChildRun run;
  bool cachedAfter = false;
  for (auto _ : state) {
    cache.Store(kUrl, L4_AssetBundleLoader::kCacheVersion, bundle);
    run = Spawn("bundle", temp.path());
    cachedAfter = cache.Has(kUrl, L4_AssetBundleLoader::kCacheVersion);
  }
  Report(state, run, cachedAfter);
}

void BM_BundleWithImage(benchmark::State& state) {
  const auto side = static_cast<uint32_t>(state.range(0));
  RunBundle(state, ZipBuilder::Build({{"ui/big.png", testsupport::ZeroPng(side, side)}}));
}
BENCHMARK(BM_BundleWithImage)->Arg(120)->Arg(16384)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A download of about 250 KB that inflates to 250 MiB: five entries of 50 MiB, each within
// the size cap of one entry.
void BM_BundleThatInflates(benchmark::State& state) {
  const auto bundle = [] {
    std::vector<ZipBuilder::Entry> entries;
    for (int i = 0; i < 5; ++i)
      entries.push_back({"data" + std::to_string(i) + ".txt", std::string(size_t{50} << 20, '\0')});
    return ZipBuilder::Build(entries);
  }();
  RunBundle(state, bundle);
}
BENCHMARK(BM_BundleThatInflates)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PackagedImage(benchmark::State& state) {
  const testsupport::TempDir temp("rb-bench-bounds-");
  const auto side = static_cast<uint32_t>(state.range(0));
  temp.Write("resources/Big.png", testsupport::ZeroPng(side, side));
  ChildRun run;
  for (auto _ : state) run = Spawn("packaged", temp.path());
  Report(state, run, false);
}
BENCHMARK(BM_PackagedImage)->Arg(120)->Arg(16384)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
