#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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

  // The archive, or an error ("zip: ...") that says why it cannot be read safely. Inflates
  // synchronously (zlib), so only the desktop has these; a page reads with OpenMemoryAsync.
  static Result<ZipArchive> OpenFile(const std::filesystem::path& path, const Limits& limits);
  static Result<ZipArchive> OpenFile(const std::filesystem::path& path) { return OpenFile(path, Limits{}); }
  // The bytes are only read during the call.
  static Result<ZipArchive> OpenMemory(std::string_view bytes, const Limits& limits);
  static Result<ZipArchive> OpenMemory(std::string_view bytes) { return OpenMemory(bytes, Limits{}); }
  // The same reading, its outcome handed to `done`: on the desktop at once, on the calling
  // thread; on a page later, from the browser's event loop, because the browser's inflate
  // (DecompressionStream) answers only asynchronously. The bytes are held until then.
  static void OpenMemoryAsync(std::shared_ptr<const std::string> bytes, const Limits& limits,
                              std::function<void(Result<ZipArchive>)> done);

  // Reading in two halves around the platform's inflate, which both platforms share: Begin walks
  // the central directory and makes every check the stored archive allows (names, types,
  // overlaps, declared sizes, the caps), takes the stored entries as they are and lists the
  // deflated ones; the platform inflates each piece within its maxBytes and hands it to Take,
  // which checks the entry's size and CRC-32 against the directory, then Finish gives the
  // archive. A piece that would inflate past its maxBytes fails with an error beginning
  // kInflateTooLarge; any other failure counts as damaged data.
  class Reading;
  static inline constexpr std::string_view kInflateTooLarge = "inflate: the data inflate to more than ";

  // Whether a name is acceptable for an entry (exposed for the loader's own lookups).
  static bool IsSafeName(std::string_view name);

  // Entry names (UTF-8) in archive order.
  const std::vector<std::string>& names() const { return names_; }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The entry's contents, valid as long as this archive lives; nothing for an unknown name.
  std::optional<std::string_view> Read(std::string_view name) const;
  uint64_t totalBytes() const { return totalBytes_; }

 private:
  ZipArchive() = default;
  const std::string* Find(std::string_view name) const;
  // The rules an entry meets before its data are taken, the same on every platform: a UTF-8
  // name, safe whether or not the entry is a directory, a regular file, no encryption, no
  // duplicate, no more than the limit's count of entries. Nothing when it passes (a directory is
  // then skipped), else the problem.
  std::optional<std::string> CheckEntry(const std::string& name, bool directory, bool regular, bool encrypted,
                                        const Limits& limits) const;
  // Adds an entry that passed CheckEntry with its contents.
  void Add(const std::string& name, std::string content);

  std::vector<std::string> names_;
  std::vector<std::string> contents_;
  std::unordered_map<std::string, size_t> index_;
  uint64_t totalBytes_ = 0;
};

class ZipArchive::Reading {
 public:
  struct Piece {
    std::string_view deflated;
    uint64_t maxBytes = 0;
    size_t entry = 0;  // the index of its entry in the archive
  };
  // The views into `bytes` stay valid as long as the bytes do.
  static Result<Reading> Begin(std::string_view bytes, const Limits& limits);
  const std::vector<Piece>& pieces() const { return pieces_; }
  // One piece's inflated data, checked at once against the entry's size and CRC-32, so that no
  // more than one unchecked piece is ever held. The reading is over at the first failure.
  Result<void> Take(size_t piece, Result<std::string> inflated);
  // The archive, once every piece was taken.
  Result<ZipArchive> Finish() &&;

 private:
  // What the directory says of each entry the archive keeps, in the archive's order.
  struct Slot {
    uint64_t size = 0;
    uint32_t crc = 0;
  };
  static Error Refused(const std::string& why, std::string_view name);
  static std::string EntryCap(const Limits& limits);
  static std::string TotalCap(const Limits& limits);
  static Result<void> Check(std::string_view content, const Slot& slot, std::string_view name);

  Limits limits_;
  ZipArchive archive_;
  std::vector<Slot> slots_;
  std::vector<Piece> pieces_;
  size_t taken_ = 0;
};

}  // namespace engine
