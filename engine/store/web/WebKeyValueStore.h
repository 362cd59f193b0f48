#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/KeyValueStore.h"

namespace engine {

// The store in a browser: the entries live in IndexedDB (database "rangebrush", object store
// "prefs"; strings as strings, integers as BigInt) and are read whole into memory when the page
// starts, before the program runs. Every commit, a single write or a whole Transaction, goes to
// IndexedDB as one IndexedDB transaction with strict durability, so a closed tab or a crash
// leaves each entry old or new, never half written, and a Transaction's writes land together.
// The rules of the desktop store hold: GetString of an integer gives its decimal text, GetInt of
// a text gives the default, and a Transaction destroyed without Commit leaves nothing behind.
//
// IndexedDB answers after the write has returned, so a write reports what can be known at once:
// it fails only when the page has no IndexedDB at all (some private modes), where nothing is
// kept. A commit that IndexedDB refuses later is logged and tried again, merged with whatever
// was written since, until it lands, so a passing failure loses nothing.
//
// Only the page that holds the store's lock (see startup.js) opens it; a second tab is told the
// ranges are open elsewhere and never writes.
class WebKeyValueStore : public KeyValueStore {
 public:
  // The entries the page read at start. Null when this page does not own the store.
  static std::unique_ptr<WebKeyValueStore> Open();
  // Whether this page holds the lock (false in a second tab).
  static bool OwnsStore();

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
  Result<void> SetString(std::string_view key, std::string_view value) override;
  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) override;
  Result<void> SetInt(std::string_view key, int64_t value) override;
  bool HasKey(std::string_view key) override;
  Result<void> DeleteKey(std::string_view key) override;
  // IndexedDB's own value is copied, so a text with a NUL or a value of another type stays as it
  // was stored.
  Result<void> CopyEntry(std::string_view from, std::string_view to) override;

 protected:
  void Begin() override;
  Result<void> CommitTransaction() override;
  void Rollback() override;

 private:
  using Value = std::variant<std::string, int64_t>;
  using Map = std::map<std::string, Value, std::less<>>;
  WebKeyValueStore() = default;
  Map& Target() { return pending_ ? *pending_ : data_; }
  // Sends the entries that differ between `before` and `after` to IndexedDB as one commit.
  // `copies` (target to source) are staged as copies of IndexedDB's values.
  static Result<void> Persist(const Map& before, const Map& after,
                              const std::map<std::string, std::string, std::less<>>& copies);
  Result<void> Write(std::string_view key, std::optional<Value> value);

  Map data_;
  std::optional<Map> pending_;
  // Copies made in the open transaction, target to source (see CopyEntry).
  std::map<std::string, std::string, std::less<>> copies_;
  int depth_ = 0;
};

}  // namespace engine
