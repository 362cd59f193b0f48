#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/store/KeyValueStore.h"

namespace engine {

// In-memory store for tests and for an engine that was given no file.
class MemoryKeyValueStore : public KeyValueStore {
 public:
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
  void SetString(std::string_view key, std::string_view value) override;
  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) override;
  void SetInt(std::string_view key, int64_t value) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;

  // Number of commits (single writes and whole transactions), for tests that count saves.
  int commitCount() const { return commits_; }

 protected:
  void Begin() override;
  void CommitTransaction() override;
  void Rollback() override;

 private:
  using Value = std::variant<std::string, int64_t>;
  std::map<std::string, Value, std::less<>>& Target();
  void Written();
  std::map<std::string, Value, std::less<>> data_;
  std::optional<std::map<std::string, Value, std::less<>>> pending_;
  int depth_ = 0;
  int commits_ = 0;
};

}  // namespace engine
