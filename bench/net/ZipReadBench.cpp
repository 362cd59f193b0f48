// Reading one 100 KB entry out of a zip file on disk: open, check, inflate.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/bundle/ZipArchive.h"

namespace {

la_ssize_t Append(archive*, void* out, const void* data, size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}

// 100 KB of text-like bytes (compressible, as sprites and templates are) in a deflated zip.
std::string MakeZip() {
  std::mt19937 random(7);
  std::string content(100 * 1024, ' ');
  for (char& c : content) c = static_cast<char>('a' + random() % 16);
  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  archive_write_set_bytes_in_last_block(writer, 1);
  std::string out;
  archive_write_open(writer, &out, nullptr, &Append, nullptr);
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname_utf8(entry, "Layout/Title.png");
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
  archive_write_header(writer, entry);
  archive_write_data(writer, content.data(), content.size());
  archive_entry_free(entry);
  archive_write_close(writer);
  archive_write_free(writer);
  return out;
}

void BM_ZipRead100KbEntryFromDisk(benchmark::State& state) {
  std::random_device random;
  const auto path =
      std::filesystem::temp_directory_path() / ("rb-bench-" + std::to_string(random()) + ".zip");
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
  std::filesystem::remove(path);
}
BENCHMARK(BM_ZipRead100KbEntryFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
