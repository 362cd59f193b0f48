/*
 * Builds backup key names and probes the store for a free copy number, writing nothing.
 */
#include "range/StoreBackups.h"

std::string StoreBackups::Key(std::string_view storedKey, int32_t copyNumber) {
  return "Backup." + std::string(storedKey) + "." + std::to_string(copyNumber);
}

int32_t StoreBackups::NextNumber(engine::KeyValueStore& store,
                                 std::initializer_list<std::string_view> storedKeys) {
  for (int32_t copyNumber = 1;; ++copyNumber) {
    bool used = false;
    // One taken key rules the number out for the whole group.
    for (std::string_view key : storedKeys) used = used || store.HasKey(Key(key, copyNumber));
    if (!used) return copyNumber;
  }
}
