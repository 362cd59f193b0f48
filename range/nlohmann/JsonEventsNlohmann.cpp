#include <nlohmann/json.hpp>
#include <string>

#include "range/JsonEvents.h"

namespace {

// nlohmann's SAX interface hands over a member's key before its value, so the key is kept until
// the value comes. It hands over a float's own text but an integer only as its value, so an
// integer's text is written again: the same digits, except that "-0" comes back as "0".
class Sax final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Sax(JsonEvents& events) : events_(events) {}

  bool null() override { return false; }
  bool boolean(bool value) override { return events_.Scalar(key_, value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override { return events_.Scalar(key_, std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override {
    return events_.Scalar(key_, std::to_string(value));
  }
  bool number_float(number_float_t, const string_t& text) override { return events_.Scalar(key_, text); }
  bool string(string_t& value) override { return events_.Scalar(key_, value); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return events_.Open(key_); }
  bool key(string_t& key) override {
    key_ = key;
    return true;
  }
  bool end_object() override { return events_.Close(); }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  JsonEvents& events_;
  std::string key_;  // empty for the root
};

}  // namespace

bool ReadJsonObject(std::string_view text, JsonEvents& events) {
  // nlohmann's lexer takes a NUL byte for the end of the input, and would accept what comes
  // after it unread; in JSON a raw NUL is never valid, inside a string or out.
  if (text.find('\0') != std::string_view::npos) return false;
  // It also skips a byte order mark at the start, which JSON does not allow and the desktop
  // reader refuses.
  if (text.starts_with("\xEF\xBB\xBF")) return false;
  // A root that is not an object reaches the events as a scalar at the top, which they refuse.
  Sax sax(events);
  return nlohmann::json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, true, false);
}
