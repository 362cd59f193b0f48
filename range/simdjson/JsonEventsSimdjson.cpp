#include <simdjson.h>

#include "range/JsonEvents.h"
#include "range/JsonNumber.h"

namespace {

namespace od = simdjson::ondemand;

// The text form of a scalar value: a number's own text, a string's contents, or "true" /
// "false". Null, objects and arrays have none.
bool ScalarText(od::value& value, od::json_type type, std::string_view& text) {
  switch (type) {
    case od::json_type::number: {
      text = value.raw_json_token();
      while (!text.empty() &&
             (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
      // The reader hands a number back as its raw text without checking it.
      return !text.empty() && JsonNumber::Length(text) == text.size();
    }
    case od::json_type::string: return value.get_string().get(text) == simdjson::SUCCESS;
    case od::json_type::boolean: {
      bool flag = false;
      if (value.get_bool().get(flag) != simdjson::SUCCESS) return false;
      text = flag ? "true" : "false";
      return true;
    }
    default: return false;
  }
}

// One value and everything in it. The events stop a text at the first level too deep for it,
// so the recursion goes no deeper than the stored texts' three levels.
bool Walk(std::string_view key, od::value& value, JsonEvents& events) {
  od::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type != od::json_type::object) {
    std::string_view text;
    return ScalarText(value, type, text) && events.Scalar(key, text);
  }
  od::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS || !events.Open(key)) return false;
  for (auto member : object) {
    od::field field;
    std::string_view memberKey;
    if (std::move(member).get(field) != simdjson::SUCCESS) return false;
    // The key's text lives in the parser's buffer until the next text, through its value.
    if (field.unescaped_key().get(memberKey) != simdjson::SUCCESS) return false;
    if (!Walk(memberKey, field.value(), events)) return false;
  }
  return events.Close();
}

}  // namespace

// simdjson indexes the text and checks its UTF-8 with the best kernel the CPU has, chosen at run
// time (get_active_implementation()); the on-demand walk over the values is compiled into this
// file for the kernel the compiler flags allow, the portable one on a plain x86-64 build.
// Building this file for AVX2 would make the app fail on CPUs without it, and the walk is a
// small part of a load. simdjson reads from a copy padded as it needs; the parser keeps its
// buffers between texts.
bool ReadJsonObject(std::string_view text, JsonEvents& events) {
  if (!simdjson::validate_utf8(text.data(), text.size())) return false;
  thread_local od::parser parser;
  const simdjson::padded_string padded(text);
  od::document document;
  od::value root;
  if (parser.iterate(padded).get(document) != simdjson::SUCCESS) return false;
  od::json_type type;
  if (document.type().get(type) != simdjson::SUCCESS || type != od::json_type::object) return false;
  if (document.get_value().get(root) != simdjson::SUCCESS || !Walk({}, root, events)) return false;
  // Nothing but whitespace may follow the root object.
  return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}
