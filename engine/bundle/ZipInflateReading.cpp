// Reading a zip archive's entries without a zip library, for the browser: the central directory
// (already checked by ZipArchive) says where each entry lies, stored entries are taken as they
// are and deflated ones go through the project's own inflate, within the archive's limits, and
// each entry's CRC-32 and size must match what the directory says. The rules are the desktop
// reader's: regular files only (directories are skipped, their names still checked), safe
// UTF-8 names, no duplicates, no encryption, caps on entries and sizes.
#include <string>

#include "engine/bundle/Inflate.h"
#include "engine/bundle/ZipArchive.h"
#include "engine/bundle/ZipStored.h"

namespace engine {

class ZipArchive::Reading {
 public:
  explicit Reading(const Limits& limits) : limits_(limits) {}

  Result<ZipArchive> Run(std::string_view zip) {
    uint64_t directoryStart = 0;
    auto entries = zipstored::ReadCentralDirectory(zip, &directoryStart);
    if (!entries) return Failed("damaged archive: no complete central directory");
    ZipArchive result;
    for (const zipstored::StoredEntry& entry : *entries) {
      std::string problem;
      if (!ReadEntry(zip, entry, result, problem)) return Failed(problem);
    }
    return result;
  }

 private:
  static Error Failed(const std::string& text) { return Error{"zip: " + text}; }
  static bool Refuse(std::string& problem, const std::string& why, std::string_view name) {
    problem = why + ": \"" + std::string(name) + "\"";
    return false;
  }

  bool ReadEntry(std::string_view zip, const zipstored::StoredEntry& entry, ZipArchive& into,
                 std::string& problem) {
    const std::string name(entry.name);
    // A Unix system keeps the file's type in the high half of the external attributes.
    const uint32_t mode = (entry.madeBy >> 8) == 3 ? entry.externalAttributes >> 16 : 0;
    const uint32_t type = mode & 0170000;
    const bool directory = name.ends_with('/') || type == 0040000 || (entry.externalAttributes & 0x10) != 0;
    const bool regular = type == 0 || type == 0100000;
    if (auto why = into.CheckEntry(name, directory, regular, (entry.flags & 1) != 0, limits_)) {
      problem = std::move(*why);
      return false;
    }
    if (directory) return true;
    const std::string entryCap = "entry is larger than " + std::to_string(limits_.maxEntryBytes) + " bytes";
    const std::string totalCap = "archive is larger than " + std::to_string(limits_.maxTotalBytes) + " bytes";
    // The declared size is only a hint (it can lie); the real count is taken while inflating.
    if (entry.uncompressedSize > limits_.maxEntryBytes) return Refuse(problem, entryCap, name);
    const uint64_t room = limits_.maxTotalBytes - into.totalBytes_;
    const uint64_t cap = std::min(limits_.maxEntryBytes, room);
    const std::string_view data = zip.substr(zipstored::DataStart(zip, entry), entry.compressedSize);
    std::string content;
    if (entry.method == 0) {
      if (data.size() > cap)
        return Refuse(problem, data.size() > limits_.maxEntryBytes ? entryCap : totalCap, name);
      content.assign(data);
    } else if (entry.method == 8) {
      auto inflated = InflateRaw(data, cap);
      if (!inflated) {
        if (inflated.error().starts_with(kInflateTooLarge))
          return Refuse(problem, cap == limits_.maxEntryBytes ? entryCap : totalCap, name);
        return Refuse(problem, "damaged data (" + inflated.error() + ")", name);
      }
      content = std::move(*inflated);
    } else {
      return Refuse(
          problem,
          "entry uses a compression this reader does not know (method " + std::to_string(entry.method) + ")",
          name);
    }
    if (content.size() != entry.uncompressedSize || Crc32(content) != entry.crc)
      return Refuse(problem, "damaged data (the size or checksum does not match)", name);
    into.Add(name, std::move(content));
    return true;
  }

  Limits limits_;
};

Result<ZipArchive> ZipArchive::ReadEntries(std::string_view bytes, const Limits& limits) {
  return Reading(limits).Run(bytes);
}

}  // namespace engine
