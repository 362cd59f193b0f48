/*
 * Parses two JSON shapes with simdjson's on-demand API: hand to combo to action to frequency, and
 * hand to flag. Open starts the document, the two entry points walk its fields once in text order,
 * and ScalarText turns leaf values into text that RangeJson converts. The on-demand parser is
 * lazy, so a fault may surface only when its value is reached; whatever was filled by then is
 * dropped and the caller gets nullopt.
 */
#include "fuzz/ReferenceReader.h"

#include <simdjson.h>

#include <string>

#include "range/RangeJson.h"

namespace {

namespace ondemand = simdjson::ondemand;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// JSON's own number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?. The reader hands
// numbers back as raw text without checking them, so the check is ours.
bool IsJsonNumber(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && s[i] == '-') ++i;
  if (i >= n) return false;
  // A leading zero stands alone: for "012" i stops at 1, and the final comparison with n = 3
  // rejects the text.
  if (s[i] == '0') {
    ++i;
  } else if (IsDigit(s[i])) {
    while (i < n && IsDigit(s[i])) ++i;
  } else {
    return false;
  }
  if (i < n && s[i] == '.') {
    ++i;
    if (i >= n || !IsDigit(s[i])) return false;
    while (i < n && IsDigit(s[i])) ++i;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= n || !IsDigit(s[i])) return false;
    while (i < n && IsDigit(s[i])) ++i;
  }
  return i == n;
}

std::string_view TrimTrailingSpace(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// A repeated key overwrites the earlier entry in its place with a fresh value.
template <class Map, class Key>
typename Map::mapped_type& PutFresh(Map& map, const Key& key) {
  using Value = typename Map::mapped_type;
  if (Value* found = map.Find(key)) {
    *found = Value();
    // Resetting first matters for nested maps: a second "AA" object drops the combos of the first
    // instead of merging with them.
    return *found;
  }
  return map.AppendUnique(typename Map::key_type(key), Value());
}

// Keeps the text, the parser and the document together because doc refers into the other two.
// Members are destroyed in reverse order, so doc goes first.
struct Document {
  simdjson::padded_string padded;
  ondemand::parser parser;
  ondemand::document doc;
};

bool Open(std::string_view text, Document& d, ondemand::object& root) {
  if (!simdjson::validate_utf8(text.data(), text.size())) return false;
  // simdjson may read beyond the last byte, so it needs a copy with padding behind the text.
  d.padded = simdjson::padded_string(text);
  if (d.parser.iterate(d.padded).get(d.doc) != simdjson::SUCCESS) return false;
  // Fails when the root is an array or a scalar.
  return d.doc.get_object().get(root) == simdjson::SUCCESS;
}

// Whether the root value was the whole text: anything after it but whitespace is a fault.
bool AtEnd(Document& d) { return d.doc.current_location().error() == simdjson::OUT_OF_BOUNDS; }

// The text form of a scalar value: the raw text of a number (checked against JSON's grammar),
// or the contents of a string.
bool ScalarText(ondemand::value& value, std::string_view& text) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type == ondemand::json_type::number) {
    // The raw token runs up to the next token, so in {"a": 1 , "b": 2} the first number arrives as
    // "1 " and would fail the grammar check untrimmed.
    text = TrimTrailingSpace(value.raw_json_token());
    return IsJsonNumber(text);
  }
  if (type == ondemand::json_type::string) {
    return value.get_string().get(text) == simdjson::SUCCESS;
  }
  if (type == ondemand::json_type::boolean) {
    bool flag = false;
    if (value.get_bool().get(flag) != simdjson::SUCCESS) return false;
    // Gives a JSON true the same text as the string "true", so the caller handles both through one
    // conversion.
    text = flag ? std::string_view("true") : std::string_view("false");
    return true;
  }
  // Null, arrays and objects have no scalar text, which fails the whole parse.
  return false;
}

bool ParseMix(ondemand::value& value, ActionMix& mix) {
  ondemand::object members;
  if (value.get_object().get(members) != simdjson::SUCCESS) return false;
  for (auto result : members) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return false;
    std::string_view action;
    if (field.unescaped_key().get(action) != simdjson::SUCCESS) return false;
    ondemand::value frequencyValue = field.value();
    std::string_view text;
    if (!ScalarText(frequencyValue, text)) return false;
    // The number 0.5 and the string "0.5" both get here as the same text; a string skips the JSON
    // number check, so ParseFloat alone judges it.
    const std::optional<float> frequency = RangeJson::ParseFloat(text);
    if (!frequency) return false;
    PutFresh(mix, action) = *frequency;
  }
  return true;
}

bool ParseCombos(ondemand::value& value, ComboParams& combos) {
  ondemand::object members;
  if (value.get_object().get(members) != simdjson::SUCCESS) return false;
  for (auto result : members) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return false;
    std::string_view keyText;
    if (field.unescaped_key().get(keyText) != simdjson::SUCCESS) return false;
    const std::optional<int32_t> combo = RangeJson::ParseComboKey(keyText);
    if (!combo) return false;
    // Duplicates are matched by the parsed number, not by the key's spelling. The reference stays
    // usable because nothing is added to combos until this mix is filled.
    ActionMix& mix = PutFresh(combos, *combo);
    ondemand::value mixValue = field.value();
    if (!ParseMix(mixValue, mix)) return false;
  }
  return true;
}

}  // namespace

namespace reference {

std::optional<RangeParams> ParseRange(std::string_view text) {
  Document d;
  ondemand::object root;
  if (!Open(text, d, root)) return std::nullopt;
  RangeParams range;
  for (auto result : root) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return std::nullopt;
    std::string_view hand;
    if (field.unescaped_key().get(hand) != simdjson::SUCCESS) return std::nullopt;
    ComboParams& combos = PutFresh(range, std::string(hand));
    ondemand::value combosValue = field.value();
    if (!ParseCombos(combosValue, combos)) return std::nullopt;
  }
  // The loop stops at the root's closing brace, so "{} x" passes it and is rejected only here; a
  // bare "{}" gives an empty range, not nullopt.
  if (!AtEnd(d)) return std::nullopt;
  return range;
}

std::optional<OutOfRangeMap> ParseOutOfRange(std::string_view text) {
  Document d;
  ondemand::object root;
  if (!Open(text, d, root)) return std::nullopt;
  OutOfRangeMap flags;
  for (auto result : root) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return std::nullopt;
    std::string_view hand;
    if (field.unescaped_key().get(hand) != simdjson::SUCCESS) return std::nullopt;
    ondemand::value value = field.value();
    std::string_view valueText;
    if (!ScalarText(value, valueText)) return std::nullopt;
    const std::optional<bool> flag = RangeJson::ParseBool(valueText);
    if (!flag) return std::nullopt;
    // The flag is converted before the map is touched, and for a repeated hand the last value
    // wins.
    PutFresh(flags, std::string(hand)) = *flag;
  }
  if (!AtEnd(d)) return std::nullopt;
  return flags;
}

}  // namespace reference
