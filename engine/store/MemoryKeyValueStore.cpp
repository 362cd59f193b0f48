/*
 * Keeps strings and integers in a map and runs a transaction on a full copy of it. Reads and
 * writes both go through Target(), so they see uncommitted changes while a transaction is open.
 * The outermost commit or rollback decides whether the copy replaces the data.
 */
#include "engine/store/MemoryKeyValueStore.h"

namespace engine {

std::map<std::string, MemoryKeyValueStore::Value, std::less<>>& MemoryKeyValueStore::Target() {
  return pending_ ? *pending_ : data_;
}

// Three writes inside one transaction add one to commits_, at the outermost commit.
void MemoryKeyValueStore::Written() {
  if (depth_ == 0) ++commits_;
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto& map = Target();
  auto it = map.find(key);
  if (it == map.end()) return std::string(defaultValue);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::to_string(std::get<int64_t>(it->second));
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
  Target().insert_or_assign(std::string(key), Value(std::string(value)));
  Written();
}

int64_t MemoryKeyValueStore::GetInt(std::string_view key, int64_t defaultValue) {
  auto& map = Target();
  auto it = map.find(key);
  if (it == map.end()) return defaultValue;
  if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
  // Text is not parsed: an entry holding "42" gives defaultValue.
  return defaultValue;
}

void MemoryKeyValueStore::SetInt(std::string_view key, int64_t value) {
  Target().insert_or_assign(std::string(key), Value(value));
  Written();
}

bool MemoryKeyValueStore::HasKey(std::string_view key) { return Target().contains(key); }

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
  auto& map = Target();
  auto it = map.find(key);
  if (it != map.end()) map.erase(it);
  // Deleting a missing key still counts as a write.
  Written();
}

void MemoryKeyValueStore::Begin() {
  // Copying again at a nested level would discard the outer transaction's writes.
  if (depth_++ == 0) pending_ = data_;
}

void MemoryKeyValueStore::CommitTransaction() {
  if (--depth_ == 0) {
    data_ = std::move(*pending_);
    // A moved-from optional still holds a value, so without the reset Target() would keep choosing
    // it.
    pending_.reset();
    ++commits_;
  }
}

// An inner rollback only lowers the depth, say from 2 to 1; its writes stay in the copy and the
// outer commit keeps them.
void MemoryKeyValueStore::Rollback() {
  if (--depth_ == 0) pending_.reset();
}

}  // namespace engine
