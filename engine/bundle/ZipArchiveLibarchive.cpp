// Reading a zip archive's entries with libarchive (the desktop's reader), once the archive
// as stored has passed ZipArchive's own checks.
#include <algorithm>

#include "engine/bundle/ArchiveApi.h"
#include "engine/bundle/ZipArchive.h"

namespace engine {

// One pass over an opened libarchive reader that fills a ZipArchive or stops at the first
// problem. Kept as a nested class so that it can fill the archive's private members.
class ZipArchive::Reading {
 public:
  explicit Reading(const Limits& limits) : limits_(limits) {
    // Without libarchive (logged when it was first asked for) the reader stays null and Run
    // says so.
    if (const ArchiveApi* api = ArchiveApi::Get()) reader_ = api->read_new();
    // Only the seekable zip reader: it works from the central directory at the end of the
    // file, so a truncated download fails instead of yielding the entries that happened to
    // arrive, and it checks every local header against the directory.
    if (reader_ != nullptr) ArchiveApi::Loaded().read_support_format_zip_seekable(reader_);
  }
  ~Reading() {
    if (reader_ != nullptr) ArchiveApi::Loaded().read_free(reader_);
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  Result<ZipArchive> Run(std::string_view bytes) {
    if (reader_ == nullptr)
      return Failed(ArchiveApi::Get() ? "out of memory" : "libarchive could not be loaded");
    // libarchive takes a non-const pointer but only reads through it.
    if (ArchiveApi::Loaded().read_open_memory(reader_, const_cast<char*>(bytes.data()), bytes.size()) !=
        ARCHIVE_OK)
      return Failed("not a readable zip archive: " + LibraryError());
    ZipArchive result;
    for (;;) {
      archive_entry* entry = nullptr;
      const int code = ArchiveApi::Loaded().read_next_header(reader_, &entry);
      if (code == ARCHIVE_EOF) break;
      // A warning here is about converting the name to the C library's locale, which this
      // reader does not use: names are taken as UTF-8 below.
      if (code != ARCHIVE_OK && code != ARCHIVE_WARN) return Failed("damaged archive: " + LibraryError());
      std::string problem;
      if (!ReadEntry(entry, result, problem)) return Failed(problem);
    }
    return result;
  }

 private:
  static Error Failed(const std::string& text) { return Error{"zip: " + text}; }

  std::string LibraryError() const {
    const char* text = reader_ != nullptr ? ArchiveApi::Loaded().error_string(reader_) : nullptr;
    return text != nullptr ? text : "unknown error";
  }

  bool ReadEntry(archive_entry* entry, ZipArchive& into, std::string& problem) {
    const char* utf8 = ArchiveApi::Loaded().entry_pathname_utf8(entry);
    const char* raw = utf8 != nullptr ? utf8 : ArchiveApi::Loaded().entry_pathname(entry);
    if (raw == nullptr) {
      problem = "an entry has no readable name";
      return false;
    }
    const std::string name(raw);
    const mode_t type = ArchiveApi::Loaded().entry_filetype(entry);
    const bool regular = type == AE_IFREG && ArchiveApi::Loaded().entry_hardlink(entry) == nullptr &&
                         ArchiveApi::Loaded().entry_symlink(entry) == nullptr;
    if (auto why = into.CheckEntry(name, type == AE_IFDIR, regular,
                                   ArchiveApi::Loaded().entry_is_encrypted(entry), limits_)) {
      problem = std::move(*why);
      return false;
    }
    if (type == AE_IFDIR) return true;
    // The declared size is only a hint (it can lie); the real count is taken while inflating.
    const la_int64_t declared =
        ArchiveApi::Loaded().entry_size_is_set(entry) ? ArchiveApi::Loaded().entry_size(entry) : 0;
    if (declared > 0 && static_cast<uint64_t>(declared) > limits_.maxEntryBytes) {
      return Refuse(problem, "entry is larger than " + std::to_string(limits_.maxEntryBytes) + " bytes",
                    name);
    }

    std::string content;
    if (declared > 0) {
      const uint64_t budget = std::min(limits_.maxEntryBytes, limits_.maxTotalBytes - into.totalBytes_);
      content.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(declared), budget)));
    }
    char buffer[64 * 1024];
    for (;;) {
      const la_ssize_t got = ArchiveApi::Loaded().read_data(reader_, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) return Refuse(problem, "damaged data (" + LibraryError() + ")", name);
      const auto bytes = static_cast<uint64_t>(got);
      if (content.size() + bytes > limits_.maxEntryBytes) {
        return Refuse(problem, "entry is larger than " + std::to_string(limits_.maxEntryBytes) + " bytes",
                      name);
      }
      if (into.totalBytes_ + content.size() + bytes > limits_.maxTotalBytes) {
        return Refuse(problem, "archive is larger than " + std::to_string(limits_.maxTotalBytes) + " bytes",
                      name);
      }
      content.append(buffer, static_cast<size_t>(got));
    }
    into.Add(name, std::move(content));
    return true;
  }

  static bool Refuse(std::string& problem, const std::string& why, const std::string& name) {
    problem = why + ": \"" + name + "\"";
    return false;
  }

  Limits limits_;
  archive* reader_ = nullptr;
};

Result<ZipArchive> ZipArchive::ReadEntries(std::string_view bytes, const Limits& limits) {
  return Reading(limits).Run(bytes);
}

}  // namespace engine
