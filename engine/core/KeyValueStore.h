#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Result.h"

namespace engine {

// Persistent strings and integers by key. Each write is durable on its own; a Transaction
// makes several writes commit as one.
//
// A write says whether the store took it: a full disk, a lock held by another program or a
// file the store cannot change all come back as an Error (kBusy when waiting a moment may
// help), never only as a log line, so a caller can keep what it could not save and say so.
//
// The interface is header-only on purpose: code that only needs a store passed to it (the range
// module and its tests) links no engine library.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
  // Gives `use` the text GetString(key) would give (empty when the key has no value) for the
  // length of the call, and returns what `use` returns: for long texts that a caller only parses,
  // such as a whole range, which a store holding the text in its own memory then lends instead
  // of copying. `use` must not call the store.
  template <class Use>
  std::invoke_result_t<Use&, std::string_view> WithString(std::string_view key, Use&& use) {
    std::optional<std::invoke_result_t<Use&, std::string_view>> result;
    auto call = [&](std::string_view text) { result.emplace(use(text)); };
    LendString(
        key, [](void* context, std::string_view text) { (*static_cast<decltype(call)*>(context))(text); },
        &call);
    return std::move(*result);
  }
  virtual Result<void> SetString(std::string_view key, std::string_view value) = 0;
  virtual int64_t GetInt(std::string_view key, int64_t defaultValue = 0) = 0;
  virtual Result<void> SetInt(std::string_view key, int64_t value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual Result<void> DeleteKey(std::string_view key) = 0;
  // Copies the stored value of `from` to `to` exactly as it is stored, whatever it holds: bytes
  // that are no valid text, a NUL, a value of a type the store's readers do not give back. A
  // damaged entry is kept that way before the app writes over it. Nothing happens when `from`
  // has no value. This form goes through GetString, which is exact for stores that keep any
  // bytes; stores whose values can be more than that keep their own form.
  virtual Result<void> CopyEntry(std::string_view from, std::string_view to) {
    if (!HasKey(from)) return {};
    return SetString(to, GetString(from));
  }

  // Work the store put off so that writes return quickly (the SQLite file folds its journal
  // back into the database here). The app runs it when it is idle; it never makes a write
  // that already returned any more durable, it only keeps the journal short.
  virtual bool HasDeferredWork() const { return false; }
  virtual Result<void> DoDeferredWork() { return {}; }

  // Scoped transaction: writes made while it lives commit together when Commit() is called;
  // a transaction destroyed without Commit() rolls back. Nested transactions join the outer one
  // (the outer one's Commit gives the outcome). Once one of its writes failed, the rest of it is
  // not made and Commit rolls it all back and gives that first failure.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store) : store_(store) { store_.Begin(); }
    ~Transaction() {
      if (!done_) store_.Rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Result<void> Commit() {
      if (done_) return {};
      done_ = true;
      return store_.CommitTransaction();
    }

   private:
    KeyValueStore& store_;
    bool done_ = false;
  };

 protected:
  // Calls use(context, text) exactly once, with what GetString(key) gives. This form copies the
  // text out through GetString; a store that can lend its own memory overrides it.
  virtual void LendString(std::string_view key, void (*use)(void*, std::string_view), void* context) {
    const std::string text = GetString(key);
    use(context, text);
  }
  virtual void Begin() = 0;
  virtual Result<void> CommitTransaction() = 0;
  virtual void Rollback() = 0;
};

}  // namespace engine
