#pragma once

// Internal to engine/bundle: the zip archive as stored, read straight from its bytes. ZipArchive
// checks every archive and walks its entries with it; only the inflate is the platform's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine::zipstored {

// One entry as the central directory describes it; sizes and offsets of 0xFFFFFFFF are taken
// from the entry's Zip64 extra field.
struct StoredEntry {
  std::string_view name;
  uint64_t localHeader = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint16_t flags = 0;   // bit 0: encrypted
  uint16_t method = 0;  // 0 stored, 8 deflated
  uint32_t crc = 0;
  uint16_t madeBy = 0;              // high byte: the system that wrote it (3: Unix, whose mode is in the
  uint32_t externalAttributes = 0;  // high 16 bits of the external attributes)
};

// The directory's entries in archive order, or nothing when it cannot be walked (a damaged or
// cut-off file); *directoryStart is where the directory begins.
std::optional<std::vector<StoredEntry>> ReadCentralDirectory(std::string_view zip, uint64_t* directoryStart);
// Where an entry's stored data begin, after its local header.
uint64_t DataStart(std::string_view zip, const StoredEntry& entry);
// The checks every archive passes before its entries are read: names with "\\" or NUL bytes,
// local headers and data inside the file and before the directory, no two entries sharing data.
Result<void> CheckStoredEntries(std::string_view zip);
bool IsValidUtf8(std::string_view s);
// The CRC-32 (ISO 3309, as zip stores it) of the bytes. The page has no zlib, so both builds
// count it here.
uint32_t Crc32(std::string_view bytes);
// A name in quotes, with NUL bytes shown as \\0.
std::string Quoted(std::string_view name);

}  // namespace engine::zipstored
