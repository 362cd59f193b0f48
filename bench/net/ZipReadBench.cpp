// Reading one 100 KB entry out of a zip file on disk: open, check, inflate.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/bundle/ZipArchive.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"

namespace {

// 100 KB of text-like bytes (compressible, as sprites and templates are) in a deflated zip.
std::string MakeZip() {
  std::mt19937 random(7);
  std::string content(100 * 1024, ' ');
  for (char& c : content) c = static_cast<char>('a' + random() % 16);
  return ZipBuilder::Build({{"Layout/Title.png", content}});
}

void BM_ZipRead100KbEntryFromDisk(benchmark::State& state) {
  const testsupport::TempDir temp("rb-zip-bench-");
  const auto path = temp.path() / "bundle.zip";
  const std::string zip = MakeZip();
  std::ofstream(path, std::ios::binary).write(zip.data(), static_cast<std::streamsize>(zip.size()));
  for (auto _ : state) {
    const auto archive = engine::ZipArchive::OpenFile(path);
    if (!archive) {
      state.SkipWithError("the archive did not open");
      break;
    }
    const auto content = archive->Read("Layout/Title.png");
    benchmark::DoNotOptimize(content->data());
  }
}
BENCHMARK(BM_ZipRead100KbEntryFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
