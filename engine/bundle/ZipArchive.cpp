#include "engine/bundle/ZipArchive.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/bundle/ZipStored.h"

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

}  // namespace

namespace zipstored {

std::string Quoted(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) out += c == '\0' ? std::string("\\0") : std::string(1, c);
  return out + "\"";
}

// The directory's entries, or nothing when it cannot be walked (a damaged or cut-off file).
// Sizes and offsets of 0xFFFFFFFF are taken from the entry's Zip64 extra field.
std::optional<std::vector<StoredEntry>> ReadCentralDirectory(std::string_view zip, uint64_t* directoryStart) {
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
  if (offset > zip.size()) return std::nullopt;
  *directoryStart = offset;
  std::vector<StoredEntry> entries;
  size_t at = offset;
  for (uint64_t i = 0; i < count; ++i) {
    if (at > zip.size() || zip.size() - at < 46 || zip.compare(at, 4, "PK\x01\x02") != 0) return std::nullopt;
    const size_t nameLength = ReadLe(zip, at + 28, 2);
    const size_t extraLength = ReadLe(zip, at + 30, 2);
    const size_t commentLength = ReadLe(zip, at + 32, 2);
    if (zip.size() - at - 46 < nameLength + extraLength + commentLength) return std::nullopt;
    StoredEntry entry{zip.substr(at + 46, nameLength), ReadLe(zip, at + 42, 4), ReadLe(zip, at + 20, 4)};
    entry.uncompressedSize = ReadLe(zip, at + 24, 4);
    entry.flags = uint16_t(ReadLe(zip, at + 8, 2));
    entry.method = uint16_t(ReadLe(zip, at + 10, 2));
    entry.crc = ReadLe(zip, at + 16, 4);
    entry.madeBy = uint16_t(ReadLe(zip, at + 4, 2));
    entry.externalAttributes = ReadLe(zip, at + 38, 4);
    const bool bigSize = entry.uncompressedSize == 0xFFFFFFFF;
    const bool bigCompressed = entry.compressedSize == 0xFFFFFFFF;
    const bool bigOffset = entry.localHeader == 0xFFFFFFFF;
    if (bigSize || bigCompressed || bigOffset) {
      // The Zip64 field holds, in this order, only the values that did not fit.
      std::string_view extra = zip.substr(at + 46 + nameLength, extraLength);
      bool found = false;
      while (extra.size() >= 4 && !found) {
        const size_t id = ReadLe(extra, 0, 2);
        const size_t size = ReadLe(extra, 2, 2);
        if (extra.size() - 4 < size) return std::nullopt;
        if (id == 0x0001) {
          const std::string_view field = extra.substr(4, size);
          size_t next = 0;
          const auto take = [&](uint64_t& value) {
            if (field.size() - next < 8) return false;
            value = ReadLe64(field, next);
            next += 8;
            return true;
          };
          if ((bigSize && !take(entry.uncompressedSize)) || (bigCompressed && !take(entry.compressedSize)) ||
              (bigOffset && !take(entry.localHeader)))
            return std::nullopt;
          found = true;
        }
        extra.remove_prefix(4 + size);
      }
      if (!found) return std::nullopt;
    }
    entries.push_back(entry);
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

uint64_t DataStart(std::string_view zip, const StoredEntry& entry) {
  return entry.localHeader + 30 + ReadLe(zip, entry.localHeader + 26, 2) +
         ReadLe(zip, entry.localHeader + 28, 2);
}

// Checks the archive as stored, before libarchive reads it. libarchive turns "\" in entry
// names into "/" and ends a name at a NUL byte, which would let such a name through as a
// different one, so the names are checked here. And every entry's data must lie in a range of
// its own before the central directory: entries that share their compressed data (a small
// file listing one deflated block thousands of times) are refused.
Result<void> CheckStoredEntries(std::string_view zip) {
  uint64_t directoryStart = 0;
  auto entries = ReadCentralDirectory(zip, &directoryStart);
  if (!entries) return Fail("zip: damaged archive: no complete central directory");
  struct Extent {
    uint64_t begin;
    uint64_t end;
    std::string_view name;
  };
  std::vector<Extent> extents;
  extents.reserve(entries->size());
  for (const StoredEntry& e : *entries) {
    if (e.name.find('\\') != std::string_view::npos) return Fail("zip: unsafe entry name: " + Quoted(e.name));
    if (e.name.find('\0') != std::string_view::npos)
      return Fail("zip: entry name holds a NUL byte: " + Quoted(e.name));
    // The local header: 30 bytes, then its own name and extra field, then the data.
    const uint64_t header = e.localHeader;
    if (header > directoryStart || directoryStart - header < 30 || zip.compare(header, 4, "PK\x03\x04") != 0)
      return Fail("zip: damaged archive: the local header of " + Quoted(e.name) + " is missing");
    const uint64_t dataBegin = DataStart(zip, e);
    if (dataBegin > directoryStart || directoryStart - dataBegin < e.compressedSize)
      return Fail("zip: damaged archive: the data of " + Quoted(e.name) + " run past their place");
    extents.push_back({header, dataBegin + e.compressedSize, e.name});
  }
  std::sort(extents.begin(), extents.end(),
            [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < extents.size(); ++i) {
    if (extents[i].begin < extents[i - 1].end)
      return Fail("zip: entries overlap: " + Quoted(extents[i - 1].name) + " and " + Quoted(extents[i].name));
  }
  return {};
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

}  // namespace zipstored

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

Result<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path, const Limits& limits) {
  // The whole file is read first: the stored names are checked on the raw bytes, and the
  // entries end up in memory anyway. A file far larger than everything it may unpack to is
  // refused before it is read.
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(path, code);
  if (code) return Fail("zip: cannot read the file: " + code.message());
  const uint64_t slack = uint64_t{16} << 20;
  if (size > limits.maxTotalBytes + slack) return Fail("zip: the file is larger than its contents may be");
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    return Fail("zip: cannot read the file");
  return OpenMemory(bytes, limits);
}

Result<ZipArchive> ZipArchive::OpenMemory(std::string_view bytes, const Limits& limits) {
  if (auto stored = zipstored::CheckStoredEntries(bytes); !stored) return Error{stored.error()};
  return ReadEntries(bytes, limits);
}

std::optional<std::string> ZipArchive::CheckEntry(const std::string& name, bool directory, bool regular,
                                                  bool encrypted, const Limits& limits) const {
  const auto refused = [&](const char* why) { return std::string(why) + ": \"" + name + "\""; };
  if (!zipstored::IsValidUtf8(name)) return refused("entry name is not UTF-8");
  // A directory carries no data; its name is still checked like any other.
  if (directory) return IsSafeName(name) ? std::nullopt : std::optional(refused("unsafe entry name"));
  if (!regular) return refused("entry is not a regular file");
  if (!IsSafeName(name)) return refused("unsafe entry name");
  if (encrypted) return refused("entry is encrypted");
  if (index_.count(name) != 0) return refused("duplicate entry");
  if (names_.size() >= limits.maxEntries)
    return "more than " + std::to_string(limits.maxEntries) + " entries";
  return std::nullopt;
}

void ZipArchive::Add(const std::string& name, std::string content) {
  totalBytes_ += content.size();
  index_.emplace(name, names_.size());
  names_.push_back(name);
  contents_.push_back(std::move(content));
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
