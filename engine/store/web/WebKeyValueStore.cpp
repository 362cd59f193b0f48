#include "engine/store/web/WebKeyValueStore.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/web/WebSystem.h"

namespace {

// clang-format off
EM_JS(int, rb_store_owned, (), { return Module.rb && Module.rb.owner ? 1 : 0; });
EM_JS(int, rb_store_count, (), { return Module.rb.loaded.length; });
// Entry i of what the page read at start: the key (malloc'd UTF-8), and either the text
// (malloc'd, *isInt 0) or the integer's decimal text (*isInt 1).
EM_JS(char*, rb_store_entry, (int index, int which, int* isInt), {
  const entry = Module.rb.loaded[index];
  let text = which == 0 ? entry[0] : entry[1];
  if (which == 1) {
    HEAP32[isInt >> 2] = typeof text == "bigint" ? 1 : 0;
    text = String(text);
  }
  return Module.rb.newString(text);
});
EM_JS(void, rb_store_loaded_done, (), { Module.rb.loaded = []; });
// Stages one change of the next commit: kind 0 deletes, 1 puts a string, 2 an integer given as
// decimal text, 3 copies the stored value of the key given as value, exactly as IndexedDB holds it.
EM_JS(void, rb_store_stage, (const char* key, int kind, const char* value), {
  const k = UTF8ToString(key);
  const v = kind == 0 ? undefined : kind == 2 ? BigInt(UTF8ToString(value)) : UTF8ToString(value);
  Module.rb.staged.push([ k, kind, v ]);
});
EM_JS(int, rb_store_commit, (), { return Module.rb.commit() ? 1 : 0; });
// clang-format on

}  // namespace

namespace engine {

bool WebKeyValueStore::OwnsStore() { return rb_store_owned() != 0; }

std::unique_ptr<WebKeyValueStore> WebKeyValueStore::Open() {
  if (!OwnsStore()) return nullptr;
  std::unique_ptr<WebKeyValueStore> store(new WebKeyValueStore());
  const int count = rb_store_count();
  for (int i = 0; i < count; ++i) {
    int isInt = 0;
    std::string key = web::TakeString(rb_store_entry(i, 0, &isInt));
    std::string value = web::TakeString(rb_store_entry(i, 1, &isInt));
    if (isInt)
      store->data_.insert_or_assign(std::move(key), Value(int64_t(std::strtoll(value.c_str(), nullptr, 10))));
    else
      store->data_.insert_or_assign(std::move(key), Value(std::move(value)));
  }
  rb_store_loaded_done();
  return store;
}

std::string WebKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto& map = Target();
  auto it = map.find(key);
  if (it == map.end()) return std::string(defaultValue);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::to_string(std::get<int64_t>(it->second));
}

int64_t WebKeyValueStore::GetInt(std::string_view key, int64_t defaultValue) {
  auto& map = Target();
  auto it = map.find(key);
  if (it == map.end()) return defaultValue;
  if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
  return defaultValue;
}

bool WebKeyValueStore::HasKey(std::string_view key) { return Target().contains(key); }

Result<void> WebKeyValueStore::SetString(std::string_view key, std::string_view value) {
  return Write(key, Value(std::string(value)));
}

Result<void> WebKeyValueStore::SetInt(std::string_view key, int64_t value) {
  return Write(key, Value(value));
}

Result<void> WebKeyValueStore::DeleteKey(std::string_view key) { return Write(key, std::nullopt); }

Result<void> WebKeyValueStore::CopyEntry(std::string_view from, std::string_view to) {
  Map& map = Target();
  auto source = map.find(from);
  if (source == map.end()) return {};
  // The program's reading of a value may not be all of it (a text with a NUL, a value that is
  // no text at all), so IndexedDB's own value is copied, unless this transaction changed the
  // source already: its stored value is then not the one the copy is of.
  auto committed = data_.find(from);
  const bool raw = !pending_ || (committed != data_.end() && committed->second == source->second);
  Value value = source->second;
  if (!raw) return Write(to, std::move(value));
  map.insert_or_assign(std::string(to), std::move(value));
  if (pending_) {
    copies_.insert_or_assign(std::string(to), std::string(from));
    return {};
  }
  return Persist({}, {}, {{std::string(to), std::string(from)}});
}

Result<void> WebKeyValueStore::Write(std::string_view key, std::optional<Value> value) {
  if (auto copy = copies_.find(key); copy != copies_.end()) copies_.erase(copy);
  Map& map = Target();
  auto it = map.find(key);
  // A write that changes nothing costs no IndexedDB transaction.
  if (it == map.end() ? !value : (value && it->second == *value)) return {};
  if (pending_) {
    if (value)
      map.insert_or_assign(std::string(key), std::move(*value));
    else
      map.erase(it);
    return {};
  }
  Map before;
  if (it != map.end()) before.emplace(it->first, it->second);
  Map after;
  if (value) after.emplace(std::string(key), *value);
  if (value)
    map.insert_or_assign(std::string(key), std::move(*value));
  else
    map.erase(it);
  return Persist(before, after, {});
}

Result<void> WebKeyValueStore::Persist(const Map& before, const Map& after,
                                       const std::map<std::string, std::string, std::less<>>& copies) {
  bool any = false;
  // Copies first: their sources are as this commit found them (see CopyEntry).
  for (const auto& [to, from] : copies) {
    rb_store_stage(to.c_str(), 3, from.c_str());
    any = true;
  }
  for (const auto& [key, value] : before) {
    if (after.contains(key)) continue;
    rb_store_stage(key.c_str(), 0, nullptr);
    any = true;
  }
  for (const auto& [key, value] : after) {
    auto old = before.find(key);
    if ((old != before.end() && old->second == value) || copies.contains(key)) continue;
    if (auto* s = std::get_if<std::string>(&value))
      rb_store_stage(key.c_str(), 1, s->c_str());
    else
      rb_store_stage(key.c_str(), 2, std::to_string(std::get<int64_t>(value)).c_str());
    any = true;
  }
  if (any && !rb_store_commit())
    return Fail("the browser offers no IndexedDB to this page, so the ranges are kept only until it closes");
  return {};
}

void WebKeyValueStore::Begin() {
  if (depth_++ == 0) pending_ = data_;
}

Result<void> WebKeyValueStore::CommitTransaction() {
  if (--depth_ != 0) return {};
  Result<void> persisted = Persist(data_, *pending_, copies_);
  data_ = std::move(*pending_);
  pending_.reset();
  copies_.clear();
  return persisted;
}

void WebKeyValueStore::Rollback() {
  if (--depth_ == 0) {
    pending_.reset();
    copies_.clear();
  }
}

}  // namespace engine
