/*
 * Keeps bundle bytes as files in one directory, each named by a hash of its URL and version, so a
 * new version gets its own file. Store writes a temporary file, flushes it and renames it onto the
 * final name, so Has and Load don't meet a half-written bundle there. The object holds only the
 * directory path; each call looks at the disk afresh.
 */
#include "engine/bundle/BundleCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace engine {
namespace {

// Zero-padded to 16 digits, so all names have the same length: 255 gives 00000000000000ff.
std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// write may take fewer bytes than offered: if 4 of 10 go out, the loop carries on with the other
// 6.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes a rename inside `dir` durable; failure only weakens durability, not atomicity.
void SyncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

BundleCache::BundleCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

// This is 64-bit FNV-1a. Any change here renames the entries, so files already stored would no
// longer be found.
uint64_t BundleCache::Key(std::string_view url, int32_t version) {
  uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (const char c : url) mix(static_cast<unsigned char>(c));
  // The separator keeps ("a1", 2) and ("a", 12) apart.
  mix(0);
  for (const char c : std::to_string(version)) mix(static_cast<unsigned char>(c));
  return hash;
}

std::filesystem::path BundleCache::PathFor(std::string_view url, int32_t version) const {
  return dir_ / (Hex(Key(url, version)) + ".bundle");
}

bool BundleCache::Has(std::string_view url, int32_t version) const {
  std::error_code error;
  return std::filesystem::is_regular_file(PathFor(url, version), error);
}

std::optional<std::string> BundleCache::Load(std::string_view url, int32_t version) const {
  if (!Has(url, version)) return std::nullopt;
  std::ifstream in(PathFor(url, version), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool BundleCache::Store(std::string_view url, int32_t version, std::string_view bytes) const {
  std::error_code error;
  std::filesystem::create_directories(dir_, error);
  if (error) return false;
  const std::filesystem::path target = PathFor(url, version);
  // A random suffix keeps two writers of the same bundle from sharing a temporary file.
  std::random_device random;
  // The temporary file sits in the same directory because rename cannot move a file across file
  // systems.
  const std::filesystem::path temp =
      dir_ / (target.stem().string() + "." + Hex((uint64_t{random()} << 32) | random()) + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The bytes must reach the disk before the rename, or a crash could leave the final name on a
  // truncated file.
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(dir_);
  return true;
}

}  // namespace engine
