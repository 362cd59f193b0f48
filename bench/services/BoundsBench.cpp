// Peak resident memory of loading hostile images, sounds and bundles, each in a child process of
// its own (this program run again with --bounds-child), through the same calls the app makes: a
// bundle fetched through L4_Asset from a filled download cache, then every sprite and sound
// clip of it loaded; a packaged PNG loaded by resource path. Sound is decoded by the mixer on
// SDL's dummy driver, as in a run without a sound card. Reported per case: the child's peak RSS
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
#include "tests/support/OggFixture.h"
#include "tests/support/PngFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFlag = "--bounds-child";
// Nothing listens there: a bundle that the cache cannot serve fails at once.
constexpr const char* kUrl = "http://127.0.0.1:9/pack.zip";

// The child: 0 when the asset loaded, 3 when it was refused.
int RunChild(const std::string& kind, const fs::path& dir) {
  engine::Log::SetStderrEnabled(false);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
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
  // A bundle of sounds ("sounds:N") holds the clips se/clip0 to se/clip<N-1>; a refused one
  // makes the run a refusal.
  int refused = 0;
  const int clips = kind.starts_with("sounds:") ? std::stoi(kind.substr(7)) : 0;
  for (int i = 0; i < clips; ++i) {
    const std::string name = "clip" + std::to_string(i);
    L4_Asset::Add(name, L4_Asset::AssetType::AssetBundle, "pack", "se/" + name);
    if (!L4_Asset::LoadAudioClip(name)) ++refused;
  }
  return refused > 0 ? 3 : 0;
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

void RunBundle(benchmark::State& state, const std::string& bundle, const std::string& kind = "bundle") {
  const testsupport::TempDir temp("rb-bench-bounds-");
  const engine::BundleCache cache(temp.path() / "bundles");
  state.counters["bundle_kb"] = static_cast<double>(bundle.size()) / 1024.0;
  ChildRun run;
  bool cachedAfter = false;
  for (auto _ : state) {
    cache.Store(kUrl, L4_AssetBundleLoader::kCacheVersion, bundle);
    run = Spawn(kind, temp.path());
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

// Sound that decodes to far more than its file: an Ogg of 8 kHz silence whose last page claims
// 100 s while its packets hold two hours (one packet repeated; the zip folds the repeats into a
// few KB), and twenty 643-byte WAV files at 1 Hz that each play 599 s (resampled to the
// mixer's rate, 206 MB each). Beside them a plain 1.5 s Ogg, which loads.
std::string OggBundle(uint64_t repeats, std::optional<int64_t> claimed) {
  return ZipBuilder::Build(
      {{"se/clip0.ogg",
        testsupport::MakeOgg({.seconds = 1.5, .repeats = repeats, .claimedFrames = claimed})}});
}

void BM_BundleWithPlainOgg(benchmark::State& state) {
  RunBundle(state, OggBundle(0, std::nullopt), "sounds:1");
}
BENCHMARK(BM_BundleWithPlainOgg)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BundleWithOggHoldingTwoHours(benchmark::State& state) {
  RunBundle(state, OggBundle(2 * 3600 * 8000 / 256, 100 * 8000), "sounds:1");
}
BENCHMARK(BM_BundleWithOggHoldingTwoHours)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BundleWithTwentySlowWavs(benchmark::State& state) {
  // 8-bit mono PCM at 1 Hz: 599 frames of one byte after a 44-byte header.
  std::string wav = "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string("\x10\0\0\0\x01\0\x01\0", 8) +
                    std::string("\x01\0\0\0\x01\0\0\0\x01\0\x08\0", 12) + "data" +
                    std::string("\x57\x02\0\0", 4) + std::string(599, '\x80');
  const auto riff = static_cast<uint32_t>(wav.size() - 8);
  for (int i = 0; i < 4; ++i) wav[4 + static_cast<size_t>(i)] = static_cast<char>(riff >> (8 * i));
  std::vector<ZipBuilder::Entry> entries;
  for (int i = 0; i < 20; ++i) entries.push_back({"se/clip" + std::to_string(i) + ".wav", wav});
  state.counters["wav_bytes"] = static_cast<double>(wav.size());
  RunBundle(state, ZipBuilder::Build(entries), "sounds:20");
}
BENCHMARK(BM_BundleWithTwentySlowWavs)->Iterations(1)->Unit(benchmark::kMillisecond);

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
