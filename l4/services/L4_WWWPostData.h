#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The form fields of a POST request: field name to value, enumerated in the order in which the
// names were first added, which is the order of the parts on the wire. Setting a name that is
// already there replaces its value in place.
class L4_WWWPostData {
 public:
  using Entry = std::pair<std::string, std::string>;

  L4_WWWPostData() = default;
  L4_WWWPostData(std::initializer_list<Entry> entries);

  void Set(std::string name, std::string value);
  // The value of `name`, or nullptr when it is not there.
  const std::string* Find(const std::string& name) const;
  bool Remove(const std::string& name);

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  // A form has a handful of fields, so a linear search beats any index.
  std::vector<Entry> entries_;
};
