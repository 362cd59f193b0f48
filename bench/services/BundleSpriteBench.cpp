// Reading one 100 KB sprite out of a bundle in the download cache: the cached file is read,
// the whole archive checked and inflated, and the PNG decoded into a sprite. This is what a
// later run pays for a bundle that it does not download again. The goal is at most 2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>

#include "engine/bundle/BundleCache.h"
#include "engine/bundle/ZipArchive.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"

namespace {

void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  Put32(png, static_cast<uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An RGBA PNG of random pixels: it does not compress, so 160 x 160 pixels make about 100 KB.
std::string NoisePng(int width, int height) {
  std::mt19937 random(11);
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width * 4; ++x) raw.push_back(static_cast<char>(random()));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  std::string header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

std::string ZipOf(const std::string& name, const std::string& content) {
  return ZipBuilder::Build({{name, content}});
}

void BM_SpriteFromCachedBundle(benchmark::State& state) {
  engine::Engine engine;
  const testsupport::TempDir temp("rb-bench-bundles-");
  const auto folder = temp.path() / "bundles";
  const std::string url = "http://127.0.0.1/pack.zip";
  const std::string png = NoisePng(160, 160);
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
