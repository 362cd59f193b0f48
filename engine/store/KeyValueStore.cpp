/*
 * Scope guard for a store transaction: begins on construction, rolls back on destruction unless
 * Commit came first.
 */
#include "engine/store/KeyValueStore.h"

namespace engine {

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(store) { store_.Begin(); }

KeyValueStore::Transaction::~Transaction() {
  if (!done_) store_.Rollback();
}

void KeyValueStore::Transaction::Commit() {
  if (done_) return;
  done_ = true;
  store_.CommitTransaction();
}

}  // namespace engine
