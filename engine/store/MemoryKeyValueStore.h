#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/KeyValueStore.h"

namespace engine {

// In-memory store for tests and for an engine that was given no file. Header-only, like the
// interface, so tests of code that is handed a store link no engine library.
class MemoryKeyValueStore : public KeyValueStore {
 public:
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) override {
    auto& map = Target();
    auto it = map.find(key);
    if (it == map.end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::to_string(std::get<int64_t>(it->second));
  }
  Result<void> SetString(std::string_view key, std::string_view value) override {
    return Write(key, Value(std::string(value)));
  }
  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) override {
    auto& map = Target();
    auto it = map.find(key);
    if (it == map.end()) return defaultValue;
    if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
    return defaultValue;
  }
  Result<void> SetInt(std::string_view key, int64_t value) override { return Write(key, Value(value)); }
  bool HasKey(std::string_view key) override { return Target().contains(key); }
  Result<void> DeleteKey(std::string_view key) override { return Write(key, std::nullopt); }

  // Number of commits (single writes and whole transactions), for tests that count saves.
  int commitCount() const { return commits_; }

  // From now on every write fails with this error, as a full disk or a locked file would make
  // it fail, until it is called with nothing. For tests of the callers' failure handling.
  void FailWrites(std::optional<Error> failure) { failure_ = std::move(failure); }

 protected:
  void Begin() override {
    if (depth_++ == 0) {
      pending_ = data_;
      transactionFailure_.reset();
    }
  }
  Result<void> CommitTransaction() override {
    if (--depth_ > 0) return {};
    std::optional<Error> failure = std::move(transactionFailure_);
    transactionFailure_.reset();
    if (failure) {
      pending_.reset();
      return std::move(*failure);
    }
    data_ = std::move(*pending_);
    pending_.reset();
    ++commits_;
    return {};
  }
  void Rollback() override {
    if (--depth_ == 0) {
      pending_.reset();
      transactionFailure_.reset();
    }
  }

 private:
  using Value = std::variant<std::string, int64_t>;
  using Map = std::map<std::string, Value, std::less<>>;

  Map& Target() { return pending_ ? *pending_ : data_; }

  // Writes value under key, or deletes key when value is empty.
  Result<void> Write(std::string_view key, std::optional<Value> value) {
    if (depth_ > 0 && transactionFailure_) return *transactionFailure_;
    if (failure_) {
      if (depth_ > 0) transactionFailure_ = failure_;
      return *failure_;
    }
    auto& map = Target();
    if (value) {
      map.insert_or_assign(std::string(key), std::move(*value));
    } else if (auto it = map.find(key); it != map.end()) {
      map.erase(it);
    }
    if (depth_ == 0) ++commits_;
    return {};
  }

  Map data_;
  std::optional<Map> pending_;
  std::optional<Error> failure_;
  std::optional<Error> transactionFailure_;
  int depth_ = 0;
  int commits_ = 0;
};

}  // namespace engine
