#include "range/RangeJson.h"

#include <simdjson.h>

#include <cassert>
#include <charconv>
#include <cmath>

namespace ondemand = simdjson::ondemand;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// JSON's own number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?. The reader hands
// numbers back as raw text without checking them, so the check is ours.
bool IsJsonNumber(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && s[i] == '-') ++i;
  if (i >= n) return false;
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

void AppendHex4(std::string& out, uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escaped[6] = {'\\',
                           'u',
                           kHex[(unit >> 12) & 0xF],
                           kHex[(unit >> 8) & 0xF],
                           kHex[(unit >> 4) & 0xF],
                           kHex[unit & 0xF]};
  out.append(escaped, 6);
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i, or returns
// U+FFFD and advances by one byte when the bytes there are not a valid sequence.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t cp = 0;
  uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  }
  if (length == 0 || i + length > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return cp;
}

void AppendMix(std::string& out, const ActionMix& mix) {
  out.push_back('{');
  bool first = true;
  for (const auto& [action, frequency] : mix) {
    if (!first) out.push_back(',');
    first = false;
    RangeJson::AppendString(out, action);
    out.push_back(':');
    RangeJson::AppendNumber(out, frequency);
  }
  out.push_back('}');
}

// The parsed document and the buffers it points into. Both loaders need the same checks
// before they walk the members: the whole input is valid UTF-8, it parses, and its root is an
// object.
struct Document {
  simdjson::padded_string padded;
  ondemand::parser parser;
  ondemand::document doc;
};

bool Open(std::string_view text, Document& d, ondemand::object& root) {
  if (!simdjson::validate_utf8(text.data(), text.size())) return false;
  d.padded = simdjson::padded_string(text);
  if (d.parser.iterate(d.padded).get(d.doc) != simdjson::SUCCESS) return false;
  return d.doc.get_object().get(root) == simdjson::SUCCESS;
}

// Whether the root value was the whole text: anything after it but whitespace is a fault.
bool AtEnd(Document& d) { return d.doc.current_location().error() == simdjson::OUT_OF_BOUNDS; }

// The text form of a scalar value: the raw text of a number (checked against JSON's grammar),
// or the contents of a string.
std::optional<std::string_view> ScalarText(ondemand::value& value) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return std::nullopt;
  if (type == ondemand::json_type::number) {
    const std::string_view raw = TrimTrailingSpace(value.raw_json_token());
    if (!IsJsonNumber(raw)) return std::nullopt;
    return raw;
  }
  if (type == ondemand::json_type::string) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
    return text;
  }
  if (type == ondemand::json_type::boolean) {
    bool flag = false;
    if (value.get_bool().get(flag) != simdjson::SUCCESS) return std::nullopt;
    return flag ? std::string_view("true") : std::string_view("false");
  }
  return std::nullopt;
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
    const std::optional<std::string_view> text = ScalarText(frequencyValue);
    if (!text) return false;
    const std::optional<float> frequency = RangeJson::ParseFloat(*text);
    if (!frequency) return false;
    mix.Set(action, *frequency);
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
    ActionMix& mix = combos.Set(*combo, ActionMix());
    ondemand::value mixValue = field.value();
    if (!ParseMix(mixValue, mix)) return false;
  }
  return true;
}

}  // namespace

void RangeJson::AppendNumber(std::string& out, float value) {
  assert(std::isfinite(value) && "a frequency must be finite");
  if (!std::isfinite(value)) value = 0.0f;
  // Fixed notation without a precision is the shortest plain decimal that reads back to the
  // same float: 0.25, 1, 0.0000001, 300000000549775575777803994281145270272. Its longest form,
  // the smallest normal float's, stays well within the buffer.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  assert(result.ec == std::errc());
  out.append(buffer, result.ptr);
}

void RangeJson::AppendString(std::string& out, std::string_view text) {
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte <= 126) {
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(c);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      switch (c) {
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default: AppendHex4(out, byte); break;
      }
      ++i;
      continue;
    }
    const uint32_t cp = DecodeUtf8(text, i);
    if (cp <= 0xFFFF) {
      AppendHex4(out, cp);
    } else {
      const uint32_t v = cp - 0x10000;
      AppendHex4(out, 0xD800 + (v >> 10));
      AppendHex4(out, 0xDC00 + (v & 0x3FF));
    }
  }
  out.push_back('"');
}

std::string RangeJson::WriteRange(const RangeParams& range) {
  std::string out;
  // A whole range is about 47,000 characters; one reservation avoids regrowing on the way.
  size_t combos = 0;
  for (const auto& hand : range) combos += hand.second.size();
  out.reserve(16 + range.size() * 12 + combos * 40);
  out.push_back('{');
  bool firstHand = true;
  for (const auto& [hand, comboParams] : range) {
    if (!firstHand) out.push_back(',');
    firstHand = false;
    AppendString(out, hand);
    out.append(":{");
    bool firstCombo = true;
    for (const auto& [combo, mix] : comboParams) {
      if (!firstCombo) out.push_back(',');
      firstCombo = false;
      char digits[16];
      const auto result = std::to_chars(digits, digits + sizeof digits, combo);
      out.push_back('"');
      out.append(digits, result.ptr);
      out.append("\":");
      AppendMix(out, mix);
    }
    out.push_back('}');
  }
  out.push_back('}');
  return out;
}

std::string RangeJson::WriteOutOfRange(const OutOfRangeMap& flags) {
  std::string out;
  out.reserve(2 + flags.size() * 12);
  out.push_back('{');
  bool first = true;
  for (const auto& [hand, outOfRange] : flags) {
    if (!first) out.push_back(',');
    first = false;
    AppendString(out, hand);
    out.append(outOfRange ? ":true" : ":false");
  }
  out.push_back('}');
  return out;
}

std::optional<RangeParams> RangeJson::ParseRange(std::string_view text) {
  Document d;
  ondemand::object root;
  if (!Open(text, d, root)) return std::nullopt;
  RangeParams range;
  for (auto result : root) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return std::nullopt;
    std::string_view hand;
    if (field.unescaped_key().get(hand) != simdjson::SUCCESS) return std::nullopt;
    // A repeated hand starts over with a new map, in the place the hand first took.
    ComboParams& combos = range.Set(hand, ComboParams());
    ondemand::value combosValue = field.value();
    if (!ParseCombos(combosValue, combos)) return std::nullopt;
  }
  if (!AtEnd(d)) return std::nullopt;
  return range;
}

std::optional<OutOfRangeMap> RangeJson::ParseOutOfRange(std::string_view text) {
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
    const std::optional<std::string_view> valueText = ScalarText(value);
    if (!valueText) return std::nullopt;
    const std::optional<bool> flag = ParseBool(*valueText);
    if (!flag) return std::nullopt;
    flags.Set(hand, *flag);
  }
  if (!AtEnd(d)) return std::nullopt;
  return flags;
}

std::optional<float> RangeJson::ParseFloat(std::string_view text) {
  // Check the whole shape first: std::from_chars would also take "inf", "nan" and a prefix.
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t numberStart = i;
  size_t digits = 0;
  bool nonZero = false;
  while (i < n && IsDigit(text[i])) nonZero |= text[i] != '0', ++digits, ++i;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) nonZero |= text[i] != '0', ++digits, ++i;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= n || !IsDigit(text[i])) return std::nullopt;
    while (i < n && IsDigit(text[i])) ++i;
  }
  if (i != n) return std::nullopt;

  // from_chars reads "." whatever the locale and rounds once, straight from the decimal text.
  // It takes a "-" but no "+", so the sign is handled here.
  const bool negative = numberStart > 0 && text[0] == '-';
  float value = 0.0f;
  const char* first = text.data() + numberStart;
  const char* last = text.data() + n;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  if (nonZero && value == 0.0f) return std::nullopt;
  return negative ? -value : value;
}

std::optional<int32_t> RangeJson::ParseComboKey(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
  }
  // Parse the magnitude wide so that -2147483648 is reachable, then check the range.
  uint64_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  if (negative) {
    if (magnitude > 2147483648ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  }
  if (magnitude > 2147483647ull) return std::nullopt;
  return static_cast<int32_t>(magnitude);
}

std::optional<bool> RangeJson::ParseBool(std::string_view text) {
  const auto equalsIgnoringCase = [](std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char c = a[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lower[i]) return false;
    }
    return true;
  };
  if (equalsIgnoringCase(text, "true")) return true;
  if (equalsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}
