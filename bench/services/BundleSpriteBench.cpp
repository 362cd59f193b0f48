// Reading one 100 KB sprite out of a bundle in the download cache: the cached file is read,
// the whole archive checked and inflated, and the PNG decoded into a sprite. This is what a
// later run pays for a bundle that it does not download again. The goal is at most 2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/bundle/BundleCache.h"
#include "engine/bundle/ZipArchive.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "tests/support/PngFixture.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"

namespace {

std::string ZipOf(const std::string& name, const std::string& content) {
  return ZipBuilder::Build({{name, content}});
}

void BM_SpriteFromCachedBundle(benchmark::State& state) {
  engine::Engine engine;
  const testsupport::TempDir temp("rb-bench-bundles-");
  const auto folder = temp.path() / "bundles";
  const std::string url = "http://127.0.0.1/pack.zip";
  const std::string png = testsupport::NoisePng(160, 160);
  engine::BundleCache cache(folder);
  cache.Store(url, 1, ZipOf("ui/icon.png", png));
  for (auto _ : state) {
    auto bytes = cache.Load(url, 1);
    auto archive = engine::ZipArchive::OpenMemory(*bytes);
    auto entry = archive->Read("ui/icon.png");
    auto assets = engine::Resources::LoadFromBytes(
        std::span(reinterpret_cast<const uint8_t*>(entry->data()), entry->size()), "icon.png",
        engine::AssetType::Sprite);
    if (assets.empty()) state.SkipWithError("the sprite did not load");
    benchmark::DoNotOptimize(assets);
  }
  state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_SpriteFromCachedBundle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
