#pragma once

// The part of simdjson's on-demand interface that the range texts' reader uses, for the web
// build, where the machine's simdjson (a compiled library for the desktop) cannot be linked.
// It parses the whole text at once with nlohmann's SAX reader, which reports members in text
// order, repeated keys included, and every floating-point number with its own text, into a
// small tree; the views below walk that tree as the on-demand types walk the text. A text the
// SAX reader refuses (bad syntax, anything after the root value) fails at iterate(), where
// simdjson would fail a little later, during the walk: the reader's answer is the same.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simdjson {

enum error_code { SUCCESS = 0, TAPE_ERROR, INCORRECT_TYPE, OUT_OF_BOUNDS, UTF8_ERROR };

template <class T>
class simdjson_result {
 public:
  simdjson_result(T value) : value_(std::move(value)) {}
  simdjson_result(error_code error) : error_(error) {}
  error_code get(T& out) && {
    if (error_ == SUCCESS) out = std::move(value_);
    return error_;
  }
  error_code get(T& out) & {
    if (error_ == SUCCESS) out = value_;
    return error_;
  }
  error_code error() const { return error_; }

 private:
  T value_{};
  error_code error_ = SUCCESS;
};

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
inline bool validate_utf8(const char* data, size_t size) {
  const auto* s = reinterpret_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size;) {
    const unsigned lead = s[i];
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > size) return false;
    uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

class padded_string {
 public:
  explicit padded_string(std::string_view text) : text_(text) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

namespace ondemand {

enum class json_type { array, object, number, string, boolean, null };

namespace detail {
struct Node {
  json_type type = json_type::null;
  std::string text;  // a scalar's text: the number as written, the unescaped string
  std::vector<std::pair<std::string, size_t>> members;  // an object's keys and nodes, in order
  std::vector<size_t> items;                            // an array's nodes
};
using Tree = std::vector<Node>;

// Builds the tree from the SAX events.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Builder(Tree& tree) : tree_(tree) {}
  bool null() override { return Add(json_type::null, {}); }
  bool boolean(bool value) override { return Add(json_type::boolean, value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override {
    return Add(json_type::number, std::to_string(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    return Add(json_type::number, std::to_string(value));
  }
  bool number_float(number_float_t, const string_t& text) override { return Add(json_type::number, text); }
  bool string(string_t& value) override { return Add(json_type::string, value); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    Add(json_type::object, {});
    open_.push_back(tree_.size() - 1);
    return true;
  }
  bool key(string_t& value) override {
    key_ = value;
    return true;
  }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Add(json_type::array, {});
    open_.push_back(tree_.size() - 1);
    return true;
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Add(json_type type, std::string text) {
    const size_t index = tree_.size();
    tree_.push_back(Node{type, std::move(text), {}, {}});
    if (!open_.empty()) {
      Node& parent = tree_[open_.back()];
      if (parent.type == json_type::object)
        parent.members.emplace_back(std::move(key_), index);
      else
        parent.items.push_back(index);
    }
    return true;
  }
  Tree& tree_;
  std::vector<size_t> open_;
  std::string key_;
};
}  // namespace detail

class object;

class value {
 public:
  value() = default;
  value(std::shared_ptr<const detail::Tree> tree, size_t at) : tree_(std::move(tree)), at_(at) {}
  simdjson_result<json_type> type() const { return node().type; }
  std::string_view raw_json_token() const { return node().text; }
  simdjson_result<std::string_view> get_string() const {
    if (node().type != json_type::string) return INCORRECT_TYPE;
    return std::string_view(node().text);
  }
  simdjson_result<bool> get_bool() const {
    if (node().type != json_type::boolean) return INCORRECT_TYPE;
    return node().text == "true";
  }
  simdjson_result<object> get_object() const;

 private:
  friend class object;
  const detail::Node& node() const { return (*tree_)[at_]; }
  std::shared_ptr<const detail::Tree> tree_;
  size_t at_ = 0;
};

class field {
 public:
  field() = default;
  field(std::string_view key, ondemand::value value) : key_(key), value_(std::move(value)) {}
  simdjson_result<std::string_view> unescaped_key() const { return key_; }
  ondemand::value value() const { return value_; }

 private:
  std::string_view key_;
  ondemand::value value_;
};

class object {
 public:
  object() = default;
  explicit object(const ondemand::value& v) : value_(v) {}
  class iterator {
   public:
    iterator(const object* owner, size_t i) : owner_(owner), i_(i) {}
    simdjson_result<field> operator*() const {
      const auto& [key, at] = owner_->value_.node().members[i_];
      return field(key, ondemand::value(owner_->value_.tree_, at));
    }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }

   private:
    const object* owner_;
    size_t i_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, value_.node().members.size()); }

 private:
  ondemand::value value_;
};

inline simdjson_result<object> value::get_object() const {
  if (node().type != json_type::object) return INCORRECT_TYPE;
  return object(*this);
}

// Where the walk stands: once the tree is built the whole text has been read.
class location {
 public:
  error_code error() const { return OUT_OF_BOUNDS; }
};

class document {
 public:
  document() = default;
  explicit document(std::shared_ptr<const detail::Tree> tree) : tree_(std::move(tree)) {}
  simdjson_result<object> get_object() { return ondemand::value(tree_, 0).get_object(); }
  location current_location() const { return {}; }

 private:
  std::shared_ptr<const detail::Tree> tree_;
};

class parser {
 public:
  simdjson_result<document> iterate(const padded_string& text) {
    auto tree = std::make_shared<detail::Tree>();
    detail::Builder builder(*tree);
    if (!nlohmann::json::sax_parse(text.text(), &builder, nlohmann::json::input_format_t::json, true) ||
        tree->empty())
      return TAPE_ERROR;
    return document(std::move(tree));
  }
};

}  // namespace ondemand
}  // namespace simdjson
