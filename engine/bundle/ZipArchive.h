#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// A zip archive read whole into memory: the entries' names and their uncompressed contents.
// Opening checks the archive as a whole and fails, with a reason, when anything in it is
// unsafe or broken: an entry that is not a regular file (directories are skipped), a name
// that could point outside a folder ("..", a leading "/", a "\", a drive letter), a name with
// a NUL byte (which a C string would cut to another name), a duplicate name, entries whose
// data overlap (one stored byte inflated over and over), an entry or a total above the caps
// (which also stops a zip bomb while it inflates), encryption, or damaged or truncated data.
// The reader never writes anything to disk.
class ZipArchive {
 public:
  struct Limits {
    uint64_t maxEntryBytes = uint64_t{64} << 20;
    uint64_t maxTotalBytes = uint64_t{256} << 20;
    size_t maxEntries = 65536;
  };

  // The archive, or an error ("zip: ...") that says why it cannot be read safely.
  static Result<ZipArchive> OpenFile(const std::filesystem::path& path, const Limits& limits);
  static Result<ZipArchive> OpenFile(const std::filesystem::path& path) { return OpenFile(path, Limits{}); }
  // The bytes are only read during the call.
  static Result<ZipArchive> OpenMemory(std::string_view bytes, const Limits& limits);
  static Result<ZipArchive> OpenMemory(std::string_view bytes) { return OpenMemory(bytes, Limits{}); }

  // Whether a name is acceptable for an entry (exposed for the loader's own lookups).
  static bool IsSafeName(std::string_view name);

  // Entry names (UTF-8) in archive order.
  const std::vector<std::string>& names() const { return names_; }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The entry's contents, valid as long as this archive lives; nothing for an unknown name.
  std::optional<std::string_view> Read(std::string_view name) const;
  uint64_t totalBytes() const { return totalBytes_; }

 private:
  class Reading;
  // The entries of an archive that passed the stored checks, read by the platform's reader
  // (libarchive on the desktop, the project's own inflate in the browser).
  static Result<ZipArchive> ReadEntries(std::string_view bytes, const Limits& limits);
  ZipArchive() = default;
  const std::string* Find(std::string_view name) const;
  // The rules an entry meets before either reader takes its data, kept here so that the
  // desktop and the browser accept the same archives: a UTF-8 name, safe whether or not the
  // entry is a directory, a regular file, no encryption, no duplicate, no more than the limit's
  // count of entries. Nothing when it passes (a directory is then skipped), else the problem.
  std::optional<std::string> CheckEntry(const std::string& name, bool directory, bool regular, bool encrypted,
                                        const Limits& limits) const;
  // Adds an entry that passed CheckEntry with its contents.
  void Add(const std::string& name, std::string content);

  std::vector<std::string> names_;
  std::vector<std::string> contents_;
  std::unordered_map<std::string, size_t> index_;
  uint64_t totalBytes_ = 0;
};

}  // namespace engine
