#include "engine/bundle/ZipArchive.h"

#include <algorithm>
#include <array>
#include <cassert>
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

// Checks the archive as stored, before any entry is read. A name with "\\" would be a path on
// another system and a NUL byte would cut it to another name in any C string, so such names are
// refused. And every entry's data must lie in a range of its own before the central directory:
// entries that share their compressed data (a small file listing one deflated block thousands of
// times) are refused.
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

uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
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

Error ZipArchive::Reading::Refused(const std::string& why, std::string_view name) {
  return Fail("zip: " + why + ": \"" + std::string(name) + "\"");
}

std::string ZipArchive::Reading::EntryCap(const Limits& limits) {
  return "entry is larger than " + std::to_string(limits.maxEntryBytes) + " bytes";
}

std::string ZipArchive::Reading::TotalCap(const Limits& limits) {
  return "archive is larger than " + std::to_string(limits.maxTotalBytes) + " bytes";
}

Result<void> ZipArchive::Reading::Check(std::string_view content, const Slot& slot, std::string_view name) {
  if (content.size() != slot.size || zipstored::Crc32(content) != slot.crc)
    return Refused("damaged data (the size or checksum does not match)", name);
  return {};
}

Result<ZipArchive::Reading> ZipArchive::Reading::Begin(std::string_view zip, const Limits& limits) {
  if (auto stored = zipstored::CheckStoredEntries(zip); !stored) return Error{stored.error()};
  uint64_t directoryStart = 0;
  auto entries = zipstored::ReadCentralDirectory(zip, &directoryStart);
  if (!entries) return Fail("zip: damaged archive: no complete central directory");
  Reading reading;
  reading.limits_ = limits;
  // What the entries kept so far declare: each one's inflated size must match its declaration,
  // so the room left for the next one can be counted from them before anything is inflated.
  uint64_t declared = 0;
  for (const zipstored::StoredEntry& entry : *entries) {
    const std::string name(entry.name);
    // A Unix system keeps the file's type in the high half of the external attributes.
    const uint32_t mode = (entry.madeBy >> 8) == 3 ? entry.externalAttributes >> 16 : 0;
    const uint32_t type = mode & 0170000;
    const bool directory = name.ends_with('/') || type == 0040000 || (entry.externalAttributes & 0x10) != 0;
    const bool regular = type == 0 || type == 0100000;
    if (auto why = reading.archive_.CheckEntry(name, directory, regular, (entry.flags & 1) != 0, limits))
      return Fail("zip: " + *why);
    if (directory) continue;
    // The declared size may lie low (a bomb); the inflate itself is capped as well.
    if (entry.uncompressedSize > limits.maxEntryBytes) return Refused(EntryCap(limits), name);
    if (entry.uncompressedSize > limits.maxTotalBytes - declared) return Refused(TotalCap(limits), name);
    const uint64_t room = limits.maxTotalBytes - declared;
    declared += entry.uncompressedSize;
    const std::string_view data = zip.substr(zipstored::DataStart(zip, entry), entry.compressedSize);
    const Slot slot{entry.uncompressedSize, entry.crc};
    if (entry.method == 0) {
      if (auto checked = Check(data, slot, name); !checked) return Error{checked.error()};
      reading.archive_.Add(name, std::string(data));
    } else if (entry.method == 8) {
      reading.pieces_.push_back({data, std::min(limits.maxEntryBytes, room), reading.slots_.size()});
      reading.archive_.Add(name, std::string());
    } else {
      return Refused(
          "entry uses a compression this reader does not know (method " + std::to_string(entry.method) + ")",
          name);
    }
    reading.slots_.push_back(slot);
  }
  return reading;
}

Result<void> ZipArchive::Reading::Take(size_t index, Result<std::string> inflated) {
  assert(index < pieces_.size());
  const size_t entry = pieces_[index].entry;
  const std::string& name = archive_.names_[entry];
  if (!inflated) {
    if (!inflated.error().starts_with(kInflateTooLarge))
      return Refused("damaged data (" + inflated.error() + ")", name);
    return Refused(pieces_[index].maxBytes == limits_.maxEntryBytes ? EntryCap(limits_) : TotalCap(limits_),
                   name);
  }
  if (auto checked = Check(*inflated, slots_[entry], name); !checked) return checked;
  archive_.contents_[entry] = std::move(*inflated);
  ++taken_;
  return {};
}

Result<ZipArchive> ZipArchive::Reading::Finish() && {
  assert(taken_ == pieces_.size());
  archive_.totalBytes_ = 0;
  for (const std::string& content : archive_.contents_) archive_.totalBytes_ += content.size();
  return std::move(archive_);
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
