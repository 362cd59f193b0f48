#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Persistent strings and integers by key. Each write is durable on its own; a Transaction
// makes several writes commit as one.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual int64_t GetInt(std::string_view key, int64_t defaultValue = 0) = 0;
  virtual void SetInt(std::string_view key, int64_t value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;

  // Scoped transaction: writes made while it lives commit together when Commit() is called;
  // a transaction destroyed without Commit() rolls back. Nested transactions join the outer one.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

   private:
    KeyValueStore& store_;
    bool done_ = false;
  };

 protected:
  virtual void Begin() = 0;
  virtual void CommitTransaction() = 0;
  virtual void Rollback() = 0;
};

}  // namespace engine
