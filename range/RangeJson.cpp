#include "range/RangeJson.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/CharConv.h"
#include "range/HandChart.h"
#include "range/JsonEvents.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Writing -------------------------------------------------------------------------------

// Printable ASCII with nothing to escape, as every key the editor writes is.
bool IsPlain(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= 32 && c <= 126 && c != '"' && c != '\\'; });
}

// A member's key with its colon, after a comma unless the member is its object's first. Keys
// are most of a range's text; a plain one goes out in three appends.
void AppendKey(std::string& out, std::string_view key, bool first) {
  if (IsPlain(key)) {
    out.append(first ? "\"" : ",\"");
    out.append(key);
    out.append("\":");
    return;
  }
  if (!first) out += ',';
  RangeJson::AppendString(out, key);
  out += ':';
}

void AppendHex4(std::string& out, uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// The code point of the UTF-8 sequence at s[i], advancing i past it; U+FFFD, advancing by one
// byte, when the bytes there are not one valid sequence (stray, overlong, cut, a surrogate, or
// past U+10FFFF).
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  bool valid = length > 0 && i + length <= s.size();
  uint32_t cp = lead & (0x7Fu >> length);
  for (size_t k = 1; valid && k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    valid = (next & 0xC0) == 0x80;
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  valid = valid && cp >= kShortest[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  i += valid ? length : 1;
  return valid ? cp : 0xFFFD;
}

// ---- Reading -------------------------------------------------------------------------------

// Fills a map from an object's members in text order. A repeated key starts over with a fresh
// value in the place the key first took. Objects of the sizes a range has (3, up to 12 or 169
// members) are searched linearly; past kLinearLimit entries a hash index of the keys takes over,
// so that a crafted text with thousands of keys in one object still loads in linear time.
template <class Map>
class Filler {
 public:
  using Key = typename Map::key_type;
  using Value = typename Map::mapped_type;

  explicit Filler(Map& map) : map_(map) {}

  template <class Q>
  Value& Fresh(const Q& key) {
    if (index_.empty()) {
      if (Value* found = map_.Find(key)) return *found = Value();
      if (map_.size() < kLinearLimit) return map_.AppendUnique(Key(key), Value());
      for (size_t i = 0; i < map_.size(); ++i) index_.emplace(Entry(i).first, i);
    }
    const auto [place, added] = index_.try_emplace(Key(key), map_.size());
    if (!added) return Entry(place->second).second = Value();
    return map_.AppendUnique(Key(key), Value());
  }

 private:
  static constexpr size_t kLinearLimit = 32;

  auto& Entry(size_t i) { return *(map_.begin() + static_cast<std::ptrdiff_t>(i)); }

  Map& map_;
  std::unordered_map<Key, size_t> index_;
};

// The range text's shape: the root object holds the hands (depth 1), each an object of combos
// keyed by index (depth 2), each an object of actions (depth 3) whose values are frequencies in
// their text form. Anything else anywhere refuses the text.
class RangeShape final : public JsonEvents {
 public:
  explicit RangeShape(RangeParams& range) : hands_(range) { range.reserve(HandChart::kHandCount); }

  bool Open(std::string_view key) override {
    switch (depth_++) {
      case 0: return true;
      case 1: {
        ComboParams& combos = hands_.Fresh(key);
        combos.reserve(12);  // the most combos a hand of the chart has
        combos_.emplace(combos);
        return true;
      }
      case 2: {
        const std::optional<int32_t> combo = RangeJson::ParseComboKey(key);
        if (!combo) return false;
        ActionMix& mix = combos_->Fresh(*combo);
        mix.reserve(3);  // Fold, Call and Raise in every mix the editor writes
        actions_.emplace(mix);
        return true;
      }
      default: return false;
    }
  }
  bool Scalar(std::string_view key, std::string_view text) override {
    const std::optional<float> frequency = depth_ == 3 ? RangeJson::ParseFloat(text) : std::nullopt;
    if (frequency) actions_->Fresh(key) = *frequency;
    return frequency.has_value();
  }
  bool Close() override {
    --depth_;
    return true;
  }

 private:
  Filler<RangeParams> hands_;
  std::optional<Filler<ComboParams>> combos_;
  std::optional<Filler<ActionMix>> actions_;
  int depth_ = 0;
};

// The flags text's shape: the root object holds one flag per hand, "true" or "false" in any
// case, as a JSON boolean or a string.
class FlagsShape final : public JsonEvents {
 public:
  explicit FlagsShape(OutOfRangeMap& flags) : hands_(flags) {}

  bool Open(std::string_view) override { return depth_++ == 0; }
  bool Scalar(std::string_view key, std::string_view text) override {
    const std::optional<bool> flag = depth_ == 1 ? RangeJson::ParseBool(text) : std::nullopt;
    if (flag) hands_.Fresh(key) = *flag;
    return flag.has_value();
  }
  bool Close() override {
    --depth_;
    return true;
  }

 private:
  Filler<OutOfRangeMap> hands_;
  int depth_ = 0;
};

}  // namespace

void RangeJson::AppendNumber(std::string& out, float value) {
  assert(std::isfinite(value) && "a frequency must be finite");
  if (!std::isfinite(value)) value = 0.0f;
  // The editor's own steps, quarters and the eighths two actions sharing a quarter give, are
  // nearly every number of a slot; their shortest texts are written without the conversion.
  static constexpr std::string_view kEighths[] = {"0",     "0.125", "0.25",  "0.375", "0.5",
                                                  "0.625", "0.75",  "0.875", "1"};
  // A whole number of eighths survives the round trip through int; the test is cheaper than
  // std::floor, which a plain x86-64 build cannot inline as one instruction.
  const float eighths = value * 8.0f;
  if (!std::signbit(value) && eighths <= 8.0f) {
    const int step = static_cast<int>(eighths);
    if (static_cast<float>(step) == eighths) {
      out.append(kEighths[step]);
      return;
    }
  }
  // Fixed notation without a precision is the shortest plain decimal that reads back to the
  // same float. Its longest forms, some fifty characters for the smallest floats, fit.
  char buffer[64];
  const auto result = engine::ToCharsFixed(buffer, buffer + sizeof buffer, value);
  assert(result.ec == std::errc());
  out.append(buffer, result.ptr);
}

void RangeJson::AppendString(std::string& out, std::string_view text) {
  if (IsPlain(text)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const uint32_t cp = NextCodePoint(text, i);
      if (cp <= 0xFFFF) {
        AppendHex4(out, cp);
      } else {
        AppendHex4(out, 0xD800 + ((cp - 0x10000) >> 10));
        AppendHex4(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 32 || byte == 127) {
          AppendHex4(out, byte);
        } else {
          out += c;
        }
    }
  }
  out += '"';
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
  text.clear();
  text.reserve(64 + range.size() * 300);  // a chart hand of fresh mixes is some 280 characters
  text += '{';
  bool firstHand = true;
  for (const auto& [hand, combos] : range) {
    AppendKey(text, hand, firstHand);
    firstHand = false;
    text += '{';
    bool firstCombo = true;
    for (const auto& [combo, mix] : combos) {
      char key[16];
      const char* keyEnd = std::to_chars(key, key + sizeof key, combo).ptr;
      AppendKey(text, std::string_view(key, static_cast<size_t>(keyEnd - key)), firstCombo);
      firstCombo = false;
      text += '{';
      bool firstAction = true;
      for (const auto& [action, frequency] : mix) {
        AppendKey(text, action, firstAction);
        firstAction = false;
        AppendNumber(text, frequency);
      }
      text += '}';
    }
    text += '}';
  }
  text += '}';
}

void RangeJson::WriteOutOfRange(const OutOfRangeMap& flags, std::string& text) {
  text.clear();
  text += '{';
  bool first = true;
  for (const auto& [hand, outOfRange] : flags) {
    AppendKey(text, hand, first);
    first = false;
    text += outOfRange ? "true" : "false";
  }
  text += '}';
}

std::optional<RangeParams> RangeJson::ParseRange(std::string_view text) {
  RangeParams range;
  RangeShape shape(range);
  if (!ReadJsonObject(text, shape)) return std::nullopt;
  return range;
}

std::optional<OutOfRangeMap> RangeJson::ParseOutOfRange(std::string_view text) {
  OutOfRangeMap flags;
  FlagsShape shape(flags);
  if (!ReadJsonObject(text, shape)) return std::nullopt;
  return flags;
}

std::optional<float> RangeJson::ParseFloat(std::string_view text) {
  // Check the whole shape first: std::from_chars would also take "inf", "nan" and a prefix.
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  size_t i = 0, digits = 0;
  bool nonZero = false;
  const auto takeDigits = [&] {
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonZero = nonZero || text[i] != '0';
  };
  takeDigits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    takeDigits();
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // from_chars reads "." whatever the locale and rounds once, straight from the decimal text.
  float value = 0.0f;
  const auto result = engine::FromChars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || (nonZero && value == 0.0f)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<int32_t> RangeJson::ParseComboKey(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  // The magnitude is read wide so that -2147483648 is reachable; the range is checked after.
  uint64_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec != std::errc() || magnitude > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
}

std::optional<bool> RangeJson::ParseBool(std::string_view text) {
  const auto is = [text](std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  };
  if (is("true")) return true;
  if (is("false")) return false;
  return std::nullopt;
}
