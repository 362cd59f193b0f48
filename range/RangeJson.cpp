#include "range/RangeJson.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "range/HandChart.h"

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

constexpr size_t kMaxNumberLength = 64;

// The most characters a string of `size` bytes can take once quoted: a byte becomes at most
// six characters (\u0001; a four-byte sequence becomes twelve).
constexpr size_t StringBound(size_t size) { return 2 + 6 * size; }

char* PutHex4(char* p, uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '\\';
  *p++ = 'u';
  *p++ = kHex[(unit >> 12) & 0xF];
  *p++ = kHex[(unit >> 8) & 0xF];
  *p++ = kHex[(unit >> 4) & 0xF];
  *p++ = kHex[unit & 0xF];
  return p;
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

// Writes `text` quoted; needs StringBound(text.size()) characters of room.
char* PutString(char* p, std::string_view text) {
  *p++ = '"';
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte <= 126) {
      if (c == '"' || c == '\\') *p++ = '\\';
      *p++ = c;
      ++i;
      continue;
    }
    if (byte < 0x80) {
      char escape = 0;
      switch (c) {
        case '\b': escape = 'b'; break;
        case '\f': escape = 'f'; break;
        case '\n': escape = 'n'; break;
        case '\r': escape = 'r'; break;
        case '\t': escape = 't'; break;
        default: break;
      }
      if (escape) {
        *p++ = '\\';
        *p++ = escape;
      } else {
        p = PutHex4(p, byte);
      }
      ++i;
      continue;
    }
    const uint32_t cp = DecodeUtf8(text, i);
    if (cp <= 0xFFFF) {
      p = PutHex4(p, cp);
    } else {
      const uint32_t v = cp - 0x10000;
      p = PutHex4(p, 0xD800 + (v >> 10));
      p = PutHex4(p, 0xDC00 + (v & 0x3FF));
    }
  }
  *p++ = '"';
  return p;
}

// The texts of the frequencies k/256 for k = 0 to 256. Below 1 floats lie at most 2^-24 apart,
// far closer than the 5 x 10^-d by which a step's exact decimal of d <= 8 places stands off any
// shorter decimal, so the exact decimal is the shortest round-trip text: the same text the
// general conversion gives.
struct StepText {
  char text[11];
  uint8_t size;
};

constexpr std::array<StepText, 257> MakeStepTexts() {
  std::array<StepText, 257> table{};
  for (uint32_t k = 0; k <= 256; ++k) {
    StepText& step = table[k];
    step.text[0] = k == 256 ? '1' : '0';
    step.size = 1;
    uint32_t fraction = (k & 255) * 390625;  // the step's eight decimal places
    if (fraction == 0) continue;
    int places = 8;
    while (fraction % 10 == 0) fraction /= 10, --places;
    step.text[1] = '.';
    for (int i = places - 1; i >= 0; --i, fraction /= 10)
      step.text[2 + i] = static_cast<char>('0' + fraction % 10);
    step.size = static_cast<uint8_t>(2 + places);
  }
  return table;
}

constexpr std::array<StepText, 257> kStepTexts = MakeStepTexts();

// Writes a frequency; needs kMaxNumberLength characters of room.
char* PutNumber(char* p, float value) {
  assert(std::isfinite(value) && "a frequency must be finite");
  if (!std::isfinite(value)) value = 0.0f;
  // Frequencies from 0 to 1 in steps of 1/256, which covers every value the editor makes
  // (quarters) and then some, come from a table instead of the general conversion.
  // The bit pattern of +0 to 1 is at most that of 1, which leaves out -0, negatives and NaN.
  if (std::bit_cast<uint32_t>(value) <= std::bit_cast<uint32_t>(1.0f)) {
    const float scaled = value * 256.0f;
    const auto steps = static_cast<uint32_t>(scaled);
    if (static_cast<float>(steps) == scaled) {
      const StepText& step = kStepTexts[steps];
      std::memcpy(p, step.text, sizeof step.text);
      return p + step.size;
    }
  }
  // Fixed notation without a precision is the shortest plain decimal that reads back to the
  // same float: 0.1, 0.0000001, 300000000549775575777803994281145270272. Its longest forms,
  // about fifty characters for the smallest normal and denormal floats, fit the room.
  const auto result = std::to_chars(p, p + kMaxNumberLength, value, std::chars_format::fixed);
  assert(result.ec == std::errc());
  return result.ptr;
}

// The text being written: room is made for the largest a piece can be before the piece is
// written straight into the string, which is cut to the written length at the end. Room grows
// by doubling, so the string is filled and copied only a few times for a whole range.
class TextBuffer {
 public:
  // Writes into `text`, replacing what it held; Finish() cuts it to the written length.
  TextBuffer(std::string& text, size_t capacity) : text_(text) { text_.resize(capacity); }
  // A pointer to at least `bound` free characters at the end of the text.
  char* Room(size_t bound) {
    if (size_ + bound > text_.size()) text_.resize(std::max(text_.size() * 2, size_ + bound));
    return text_.data() + size_;
  }
  // Marks everything up to `end`, a pointer into the room given last, as written.
  void Written(char* end) { size_ = static_cast<size_t>(end - text_.data()); }
  void Put(char c) {
    char* p = Room(1);
    *p = c;
    Written(p + 1);
  }
  void Finish() { text_.resize(size_); }

 private:
  std::string& text_;
  size_t size_ = 0;
};

// Appends one piece of at most `bound` characters, written by `put`.
template <class Put>
void AppendBounded(TextBuffer& out, size_t bound, Put put) {
  out.Written(put(out.Room(bound)));
}

size_t MixBound(const ActionMix& mix) {
  size_t bound = 2;
  for (const auto& entry : mix) bound += StringBound(entry.first.size()) + 2 + kMaxNumberLength;
  return bound;
}

// Writes `"combo":{"Fold":1,...}` with a leading comma when asked; needs 16 + MixBound(mix).
char* PutCombo(char* p, bool comma, int32_t combo, const ActionMix& mix) {
  if (comma) *p++ = ',';
  *p++ = '"';
  p = std::to_chars(p, p + 12, combo).ptr;
  *p++ = '"';
  *p++ = ':';
  *p++ = '{';
  bool first = true;
  for (const auto& [action, frequency] : mix) {
    if (!first) *p++ = ',';
    first = false;
    p = PutString(p, action);
    *p++ = ':';
    p = PutNumber(p, frequency);
  }
  *p++ = '}';
  return p;
}

// Finds repeated keys in a map being read. A map of the expected size (3, up to 12 or 169
// entries) is searched linearly, which is fastest for it; past kLinearLimit entries a hash
// index of the keys takes over, so a crafted text with thousands of keys in one object still
// loads in linear time. One index serves a whole level of maps: Reset() it for each new map.
template <class Key>
class KeyIndex {
 public:
  void Reset() {
    if (!positions_.empty()) positions_.clear();
  }

  // Puts a fresh value under `key`: in the place of an earlier equal key, or appended.
  template <class Map, class KeyView>
  typename Map::mapped_type& PutFresh(Map& map, KeyView key) {
    using Value = typename Map::mapped_type;
    if (map.size() < kLinearLimit) {
      if (Value* found = map.Find(key)) {
        *found = Value();
        return *found;
      }
      return map.AppendUnique(typename Map::key_type(key), Value());
    }
    if (positions_.empty()) {
      size_t position = 0;
      for (const auto& entry : map) positions_.emplace(Key(entry.first), position++);
    }
    const auto [it, inserted] = positions_.try_emplace(Key(key), map.size());
    if (!inserted) {
      Value& value = (map.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
      value = Value();
      return value;
    }
    return map.AppendUnique(typename Map::key_type(key), Value());
  }

 private:
  static constexpr size_t kLinearLimit = 32;
  std::unordered_map<Key, size_t> positions_;
};

// Reusable indexes, one per level, so that a parse allocates them once.
struct Indexes {
  KeyIndex<std::string> hands;
  KeyIndex<int32_t> combos;
  KeyIndex<std::string> actions;
};

// RangeJson::ParseFloat, with the result in an out-parameter: the reader calls it for every
// frequency, and a returned std::optional<float> costs a store-forwarding stall each time.
bool ReadFloat(std::string_view text, float& out) {
  // Check the whole shape first: std::from_chars would also take "inf", "nan" and a prefix.
  size_t i = 0;
  const size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t numberStart = i;
  size_t digits = 0;
  size_t places = 0;
  bool nonZero = false;
  uint64_t mantissa = 0;  // meaningful while digits stay few enough for the shortcut below
  const auto takeDigits = [&](bool fraction) {
    while (i < n && IsDigit(text[i])) {
      const auto digit = static_cast<uint32_t>(text[i] - '0');
      if (digits < 8) mantissa = mantissa * 10 + digit;
      nonZero = nonZero || digit != 0;
      ++digits, ++i;
      if (fraction) ++places;
    }
  };
  takeDigits(false);
  if (i < n && text[i] == '.') {
    ++i;
    takeDigits(true);
  }
  if (digits == 0) return false;
  bool exponent = false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    exponent = true;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= n || !IsDigit(text[i])) return false;
    while (i < n && IsDigit(text[i])) ++i;
  }
  if (i != n) return false;

  // Short plain decimals, which are all the writer makes for the editor's values, are a whole
  // number below 10^7 over a power of ten up to 10^7. Both are exact in a float, so one
  // division gives the correctly rounded value, the same as the general conversion.
  if (!exponent && digits <= 7) {
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const float value = static_cast<float>(mantissa) / kPowersOfTen[places];
    out = negative ? -value : value;
    return true;
  }

  // from_chars reads "." whatever the locale and rounds once, straight from the decimal text.
  // It takes a "-" but no "+", so the sign is handled here.
  float value = 0.0f;
  const char* first = text.data() + numberStart;
  const char* last = text.data() + n;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != last) return false;
  if (!std::isfinite(value)) return false;
  if (nonZero && value == 0.0f) return false;
  out = negative ? -value : value;
  return true;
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
bool ScalarText(ondemand::value& value, std::string_view& text) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type == ondemand::json_type::number) {
    text = TrimTrailingSpace(value.raw_json_token());
    return IsJsonNumber(text);
  }
  if (type == ondemand::json_type::string) {
    return value.get_string().get(text) == simdjson::SUCCESS;
  }
  if (type == ondemand::json_type::boolean) {
    bool flag = false;
    if (value.get_bool().get(flag) != simdjson::SUCCESS) return false;
    text = flag ? std::string_view("true") : std::string_view("false");
    return true;
  }
  return false;
}

bool ParseMix(ondemand::value& value, ActionMix& mix, KeyIndex<std::string>& index) {
  ondemand::object members;
  if (value.get_object().get(members) != simdjson::SUCCESS) return false;
  index.Reset();
  for (auto result : members) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return false;
    std::string_view action;
    if (field.unescaped_key().get(action) != simdjson::SUCCESS) return false;
    ondemand::value frequencyValue = field.value();
    std::string_view text;
    float frequency = 0.0f;
    if (!ScalarText(frequencyValue, text) || !ReadFloat(text, frequency)) return false;
    index.PutFresh(mix, action) = frequency;
  }
  return true;
}

bool ParseCombos(ondemand::value& value, ComboParams& combos, Indexes& indexes) {
  ondemand::object members;
  if (value.get_object().get(members) != simdjson::SUCCESS) return false;
  indexes.combos.Reset();
  for (auto result : members) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return false;
    std::string_view keyText;
    if (field.unescaped_key().get(keyText) != simdjson::SUCCESS) return false;
    const std::optional<int32_t> combo = RangeJson::ParseComboKey(keyText);
    if (!combo) return false;
    ActionMix& mix = indexes.combos.PutFresh(combos, *combo);
    ondemand::value mixValue = field.value();
    if (!ParseMix(mixValue, mix, indexes.actions)) return false;
  }
  return true;
}

}  // namespace

void RangeJson::AppendNumber(std::string& out, float value) {
  char buffer[kMaxNumberLength];
  out.append(buffer, PutNumber(buffer, value));
}

void RangeJson::AppendString(std::string& out, std::string_view text) {
  std::string quoted;
  TextBuffer buffer(quoted, StringBound(text.size()));
  AppendBounded(buffer, StringBound(text.size()), [text](char* p) { return PutString(p, text); });
  buffer.Finish();
  out += quoted;
}

std::string RangeJson::WriteRange(const RangeParams& range) {
  std::string text;
  WriteRange(range, text);
  return text;
}

std::string RangeJson::WriteOutOfRange(const OutOfRangeMap& flags) {
  std::string text;
  WriteOutOfRange(flags, text);
  return text;
}

void RangeJson::WriteRange(const RangeParams& range, std::string& text) {
  // A whole range is about 47,000 characters; sizing the buffer for it avoids regrowing.
  size_t combos = 0;
  for (const auto& hand : range) combos += hand.second.size();
  TextBuffer out(text, 64 + range.size() * 12 + combos * 40);
  out.Put('{');
  bool firstHand = true;
  // Named references rather than structured bindings: lambdas below capture them.
  for (const auto& handEntry : range) {
    const std::string& hand = handEntry.first;
    AppendBounded(out, StringBound(hand.size()) + 3, [&](char* p) {
      if (!firstHand) *p++ = ',';
      p = PutString(p, hand);
      *p++ = ':';
      *p++ = '{';
      return p;
    });
    firstHand = false;
    bool firstCombo = true;
    for (const auto& [combo, mix] : handEntry.second) {
      AppendBounded(out, 16 + MixBound(mix),
                    [&, combo = combo, &mix = mix](char* p) { return PutCombo(p, !firstCombo, combo, mix); });
      firstCombo = false;
    }
    out.Put('}');
  }
  out.Put('}');
  out.Finish();
}

void RangeJson::WriteOutOfRange(const OutOfRangeMap& flags, std::string& text) {
  TextBuffer out(text, 64 + flags.size() * 16);
  out.Put('{');
  bool first = true;
  for (const auto& entry : flags) {
    const std::string& hand = entry.first;
    const bool outOfRange = entry.second;
    AppendBounded(out, StringBound(hand.size()) + 7, [&](char* p) {
      if (!first) *p++ = ',';
      p = PutString(p, hand);
      const std::string_view value = outOfRange ? ":true" : ":false";
      std::memcpy(p, value.data(), value.size());
      return p + value.size();
    });
    first = false;
  }
  out.Put('}');
  out.Finish();
}

std::optional<RangeParams> RangeJson::ParseRange(std::string_view text) {
  Document d;
  ondemand::object root;
  if (!Open(text, d, root)) return std::nullopt;
  RangeParams range;
  range.reserve(HandChart::kHandCount);
  Indexes indexes;
  for (auto result : root) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return std::nullopt;
    std::string_view hand;
    if (field.unescaped_key().get(hand) != simdjson::SUCCESS) return std::nullopt;
    // A repeated hand starts over with a new map, in the place the hand first took.
    ComboParams& combos = indexes.hands.PutFresh(range, hand);
    // Sized for the hand the name says, which is exact for every hand of the chart.
    combos.reserve(static_cast<size_t>(HandChart::ComboCount(HandChart::HandType(hand))));
    ondemand::value combosValue = field.value();
    if (!ParseCombos(combosValue, combos, indexes)) return std::nullopt;
  }
  if (!AtEnd(d)) return std::nullopt;
  return range;
}

std::optional<OutOfRangeMap> RangeJson::ParseOutOfRange(std::string_view text) {
  Document d;
  ondemand::object root;
  if (!Open(text, d, root)) return std::nullopt;
  OutOfRangeMap flags;
  KeyIndex<std::string> index;
  for (auto result : root) {
    ondemand::field field;
    if (std::move(result).get(field) != simdjson::SUCCESS) return std::nullopt;
    std::string_view hand;
    if (field.unescaped_key().get(hand) != simdjson::SUCCESS) return std::nullopt;
    ondemand::value value = field.value();
    std::string_view valueText;
    if (!ScalarText(value, valueText)) return std::nullopt;
    const std::optional<bool> flag = ParseBool(valueText);
    if (!flag) return std::nullopt;
    index.PutFresh(flags, hand) = *flag;
  }
  if (!AtEnd(d)) return std::nullopt;
  return flags;
}

std::optional<float> RangeJson::ParseFloat(std::string_view text) {
  float value = 0.0f;
  if (!ReadFloat(text, value)) return std::nullopt;
  return value;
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
