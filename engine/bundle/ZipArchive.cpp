#include "engine/bundle/ZipArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <fstream>
#include <utility>

namespace engine {
namespace {

uint32_t ReadLe(std::string_view bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

uint64_t ReadLe64(std::string_view bytes, size_t at) {
  return uint64_t{ReadLe(bytes, at, 4)} | (uint64_t{ReadLe(bytes, at + 4, 4)} << 32);
}

// libarchive turns "\" in entry names into "/" before the reader sees them, which would let
// a name written with Windows separators through under a different name. So the names are
// also checked as stored, in the central directory. Returns the name that holds a "\", the
// empty string when none does, or nothing when the directory cannot be walked.
std::optional<std::string> StoredNameWithBackslash(std::string_view zip) {
  constexpr size_t kEndRecord = 22;
  if (zip.size() < kEndRecord) return std::nullopt;
  const size_t searchFrom = zip.size() - kEndRecord;
  const size_t searchTo = searchFrom > 0xFFFF ? searchFrom - 0xFFFF : 0;
  size_t end = std::string_view::npos;
  for (size_t at = searchFrom + 1; at-- > searchTo;) {
    if (zip.compare(at, 4, "PK\x05\x06") == 0) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) return std::nullopt;
  uint64_t count = ReadLe(zip, end + 10, 2);
  uint64_t offset = ReadLe(zip, end + 16, 4);
  if (count == 0xFFFF || offset == 0xFFFFFFFF) {
    // Zip64: the locator just before the end record points at the 64-bit end record.
    if (end < 20 || zip.compare(end - 20, 4, "PK\x06\x07") != 0) return std::nullopt;
    const uint64_t record = ReadLe64(zip, end - 20 + 8);
    if (record > zip.size() || zip.size() - record < 56 || zip.compare(record, 4, "PK\x06\x06") != 0) {
      return std::nullopt;
    }
    count = ReadLe64(zip, record + 32);
    offset = ReadLe64(zip, record + 48);
  }
  size_t at = offset;
  for (uint64_t i = 0; i < count; ++i) {
    if (at > zip.size() || zip.size() - at < 46 || zip.compare(at, 4, "PK\x01\x02") != 0) return std::nullopt;
    const size_t nameLength = ReadLe(zip, at + 28, 2);
    const size_t extraLength = ReadLe(zip, at + 30, 2);
    const size_t commentLength = ReadLe(zip, at + 32, 2);
    if (zip.size() - at - 46 < nameLength + extraLength + commentLength) return std::nullopt;
    const std::string_view name = zip.substr(at + 46, nameLength);
    if (name.find('\\') != std::string_view::npos) return std::string(name);
    at += 46 + nameLength + extraLength + commentLength;
  }
  return std::string();
}

// Names are handed out as UTF-8 whatever the process locale is, so a name that is not valid
// UTF-8 (an old code-page name) is refused rather than passed on as garbage.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t length;
    uint32_t min;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i < length) return false;
    uint32_t code = b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

// One pass over an opened libarchive reader that fills a ZipArchive or stops at the first
// problem. Kept as a nested class so that it can fill the archive's private members.
class ZipArchive::Reading {
 public:
  explicit Reading(const Limits& limits) : limits_(limits), reader_(archive_read_new()) {
    // Only the seekable zip reader: it works from the central directory at the end of the
    // file, so a truncated download fails instead of yielding the entries that happened to
    // arrive, and it checks every local header against the directory.
    if (reader_ != nullptr) archive_read_support_format_zip_seekable(reader_);
  }
  ~Reading() {
    if (reader_ != nullptr) archive_read_free(reader_);
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  archive* reader() const { return reader_; }

  std::optional<ZipArchive> Run(int openCode, std::string* error) {
    if (reader_ == nullptr) return Fail(error, "out of memory");
    if (openCode != ARCHIVE_OK) return Fail(error, "not a readable zip archive: " + LibraryError());
    ZipArchive result;
    for (;;) {
      archive_entry* entry = nullptr;
      const int code = archive_read_next_header(reader_, &entry);
      if (code == ARCHIVE_EOF) break;
      // A warning here is about converting the name to the C library's locale, which this
      // reader does not use: names are taken as UTF-8 below.
      if (code != ARCHIVE_OK && code != ARCHIVE_WARN)
        return Fail(error, "damaged archive: " + LibraryError());
      std::string problem;
      if (!ReadEntry(entry, result, problem)) return Fail(error, problem);
    }
    return result;
  }

 private:
  std::optional<ZipArchive> Fail(std::string* error, std::string text) {
    if (error != nullptr) *error = "zip: " + std::move(text);
    return std::nullopt;
  }

  std::string LibraryError() const {
    const char* text = reader_ != nullptr ? archive_error_string(reader_) : nullptr;
    return text != nullptr ? text : "unknown error";
  }

  bool ReadEntry(archive_entry* entry, ZipArchive& into, std::string& problem) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const char* raw = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
    if (raw == nullptr) {
      problem = "an entry has no readable name";
      return false;
    }
    const std::string name(raw);
    if (!IsValidUtf8(name)) return Refuse(problem, "entry name is not UTF-8", name);
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) {
      // A directory carries no data; its name is still checked like any other.
      if (!IsSafeName(name)) return Refuse(problem, "unsafe entry name", name);
      return true;
    }
    if (type != AE_IFREG || archive_entry_hardlink(entry) != nullptr ||
        archive_entry_symlink(entry) != nullptr) {
      return Refuse(problem, "entry is not a regular file", name);
    }
    if (!IsSafeName(name)) return Refuse(problem, "unsafe entry name", name);
    if (archive_entry_is_encrypted(entry)) return Refuse(problem, "entry is encrypted", name);
    if (into.index_.count(name) != 0) return Refuse(problem, "duplicate entry", name);
    if (into.names_.size() >= limits_.maxEntries) {
      problem = "more than " + std::to_string(limits_.maxEntries) + " entries";
      return false;
    }
    // The declared size is only a hint (it can lie); the real count is taken while inflating.
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0 &&
        static_cast<uint64_t>(archive_entry_size(entry)) > limits_.maxEntryBytes) {
      return Refuse(problem, "entry is larger than " + std::to_string(limits_.maxEntryBytes) + " bytes",
                    name);
    }

    std::string content;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
      const uint64_t budget = std::min(limits_.maxEntryBytes, limits_.maxTotalBytes - into.totalBytes_);
      content.reserve(
          static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(archive_entry_size(entry)), budget)));
    }
    char buffer[64 * 1024];
    for (;;) {
      const la_ssize_t got = archive_read_data(reader_, buffer, sizeof buffer);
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
    into.totalBytes_ += content.size();
    into.index_.emplace(name, into.names_.size());
    into.names_.push_back(name);
    into.contents_.push_back(std::move(content));
    return true;
  }

  static bool Refuse(std::string& problem, const std::string& why, const std::string& name) {
    problem = why + ": \"" + name + "\"";
    return false;
  }

  Limits limits_;
  archive* reader_;
};

bool ZipArchive::IsSafeName(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos) return false;
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.size() >= 2 && isLetter(name[0]) && name[1] == ':') return false;
  // ".." as a whole path component; a name such as "a..b" is harmless.
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path, const Limits& limits,
                                               std::string* error) {
  // The whole file is read first: the stored names are checked on the raw bytes, and the
  // entries end up in memory anyway. A file far larger than everything it may unpack to is
  // refused before it is read.
  const auto fail = [error](std::string text) -> std::optional<ZipArchive> {
    if (error != nullptr) *error = "zip: " + std::move(text);
    return std::nullopt;
  };
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(path, code);
  if (code) return fail("cannot read the file: " + code.message());
  const uint64_t slack = uint64_t{16} << 20;
  if (size > limits.maxTotalBytes + slack) return fail("the file is larger than its contents may be");
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return fail("cannot read the file");
  return OpenMemory(bytes, limits, error);
}

std::optional<ZipArchive> ZipArchive::OpenMemory(std::string_view bytes, const Limits& limits,
                                                 std::string* error) {
  // A directory that cannot be walked means a damaged or cut-off file, even where libarchive
  // would still find the entries.
  const auto stored = StoredNameWithBackslash(bytes);
  if (!stored || !stored->empty()) {
    if (error != nullptr) {
      *error = stored ? "zip: unsafe entry name: \"" + *stored + "\""
                      : "zip: damaged archive: no complete central directory";
    }
    return std::nullopt;
  }
  Reading reading(limits);
  // libarchive takes a non-const pointer but only reads through it.
  const int code =
      reading.reader() != nullptr
          ? archive_read_open_memory(reading.reader(), const_cast<char*>(bytes.data()), bytes.size())
          : ARCHIVE_FATAL;
  return reading.Run(code, error);
}

const std::string* ZipArchive::Find(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &contents_[it->second];
}

std::optional<std::string_view> ZipArchive::Read(std::string_view name) const {
  const std::string* content = Find(name);
  if (content == nullptr) return std::nullopt;
  return std::string_view(*content);
}

}  // namespace engine
