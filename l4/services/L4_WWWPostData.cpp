/*
 * Keeps the form fields in a flat vector searched from the front; Set is the only method that adds
 * entries, so names stay unique and Find and Remove can stop at the first match.
 */
#include "l4/services/L4_WWWPostData.h"

#include <algorithm>

L4_WWWPostData::L4_WWWPostData(std::initializer_list<Entry> entries) {
  // Goes through Set, so a name repeated in the list keeps its first position and takes its last
  // value.
  for (const Entry& e : entries) Set(e.first, e.second);
}

void L4_WWWPostData::Set(std::string name, std::string value) {
  for (Entry& e : entries_) {
    if (e.first == name) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(name), std::move(value));
}

const std::string* L4_WWWPostData::Find(const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.first == name) return &e.second;
  return nullptr;
}

bool L4_WWWPostData::Remove(const std::string& name) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}
