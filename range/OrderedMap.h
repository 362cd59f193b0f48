#pragma once

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

// A map that enumerates its entries in insertion order. Entries are only added or overwritten
// in place, never removed, so an overwrite keeps the entry's position. The maps of a range are
// small (3, up to 12, or 169 entries) and are copied far more often than they are searched, so
// the entries live in one contiguous sequence and lookup is a linear scan.
//
// Storage is the contiguous sequence that holds the entries: a std::vector, or a vector that
// keeps its first few entries inside the map for maps that are almost always that small.
//
// Keys must not be changed through the iterators; values may be.
template <class K, class V, class Storage = std::vector<std::pair<K, V>>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename Storage::iterator;
  using const_iterator = typename Storage::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& entry : entries) Set(entry.first, entry.second);
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(std::size_t n) { entries_.reserve(n); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Lookup by anything comparable with the key (a string map accepts a string_view or a
  // literal without building a string). Returns nullptr when the key is absent.
  template <class Q>
  V* Find(const Q& key) {
    for (auto& entry : entries_) {
      if (entry.first == key) return &entry.second;
    }
    return nullptr;
  }
  template <class Q>
  const V* Find(const Q& key) const {
    for (const auto& entry : entries_) {
      if (entry.first == key) return &entry.second;
    }
    return nullptr;
  }
  // Find that tries the entry at `position` first: walking a map beside another that holds the
  // same keys in the same order, as the per-hand maps of the chart do, then costs one comparison
  // a key instead of a search.
  template <class Q>
  const V* FindAt(std::size_t position, const Q& key) const {
    if (position < entries_.size()) {
      const auto& entry = *(entries_.begin() + static_cast<std::ptrdiff_t>(position));
      if (entry.first == key) return &entry.second;
    }
    return Find(key);
  }
  template <class Q>
  V* FindAt(std::size_t position, const Q& key) {
    return const_cast<V*>(static_cast<const OrderedMap&>(*this).FindAt(position, key));
  }
  template <class Q>
  bool Contains(const Q& key) const {
    return Find(key) != nullptr;
  }

  // The value under key, appended default-constructed at the end when absent.
  template <class Q>
  V& operator[](const Q& key) {
    if (V* found = Find(key)) return *found;
    entries_.push_back(value_type(K(key), V()));
    return entries_.back().second;
  }

  // Overwrites in place, or appends at the end when the key is new.
  template <class Q>
  V& Set(const Q& key, V value) {
    if (V* found = Find(key)) {
      *found = std::move(value);
      return *found;
    }
    entries_.push_back(value_type(K(key), std::move(value)));
    return entries_.back().second;
  }

  // Appends without looking for the key first. Only for callers that know the key is new,
  // such as code that builds a map from a list of distinct keys.
  V& AppendUnique(K key, V value) {
    entries_.push_back(value_type(std::move(key), std::move(value)));
    return entries_.back().second;
  }

  // AppendUnique of a default value, with the key made from `key` in its place at the end.
  template <class Q>
  V& EmplaceUnique(const Q& key) {
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
    return entries_.back().second;
  }

  // Equal when both hold the same entries in the same order.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  Storage entries_;
};
