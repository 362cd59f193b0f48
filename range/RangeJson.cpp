#include "range/RangeJson.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/CharConv.h"
#include "range/HandChart.h"
#include "range/JsonEvents.h"
#include "range/Utf8Sequence.h"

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

// ---- Reading -------------------------------------------------------------------------------

bool ReadFloat(std::string_view text, float& out);  // RangeJson::ParseFloat, below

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
      if (map_.size() < kLinearLimit) return map_.EmplaceUnique(key);
      for (size_t i = 0; i < map_.size(); ++i) index_.emplace(Entry(i).first, i);
    }
    const auto [place, added] = index_.try_emplace(Key(key), map_.size());
    if (!added) return Entry(place->second).second = Value();
    return map_.EmplaceUnique(key);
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
        // As many as the chart's hand of that name has (the most, 12, for any other name).
        combos.reserve(static_cast<size_t>(HandChart::ComboCount(HandChart::HandType(key))));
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
    float frequency = 0.0f;
    if (depth_ != 3 || !ReadFloat(text, frequency)) return false;
    actions_->Fresh(key) = frequency;
    return true;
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
      // Bytes that are not one valid sequence (stray, overlong, cut, a surrogate, or past
      // U+10FFFF) are written one by one as the replacement character.
      uint32_t cp = 0;
      const size_t length = Utf8Sequence::At(text, i, cp);
      if (length == 0) cp = 0xFFFD;
      i += length == 0 ? 1 : length;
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

namespace {

// Whether the eight bytes at `p` are all ASCII digits, and if so their number: each byte less '0',
// then neighbouring pairs, and the four pairs, joined by multiplication (bytes in little-endian
// order, the first digit in the lowest byte).
bool EightDigits(const char* p, uint64_t& value) {
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    uint64_t chunk = 0;
    std::memcpy(&chunk, p, sizeof chunk);
    // Every byte 0x30 to 0x3F, and then (no carry between bytes) none past 0x39.
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kZeros = 0x3030303030303030u;
    if ((chunk & kHigh) != kZeros || ((chunk + 0x0606060606060606u) & kHigh) != kZeros) return false;
    chunk -= kZeros;
    chunk = chunk * 10 + (chunk >> 8);  // bytes 0, 2, 4 and 6 now hold two digits each
    constexpr uint64_t kPairs = 0x000000FF000000FFu;
    value =
        ((chunk & kPairs) * (100 + (1000000ull << 32)) + ((chunk >> 16) & kPairs) * (1 + (10000ull << 32))) >>
        32;
    return true;
  }
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The float nearest to digits x 10^exponent, into `out` when the one-step way gives it: the digits fit a
// double's 53 bits and the power of ten is exact, so one division or multiplication rounds the
// decimal to the nearest double (Clinger's fast path). That double rounds to the nearest float
// unless it lies exactly halfway between two floats, where the decimal may not; then, and for
// every other decimal, false, and the caller converts the text itself. The results lie between
// 1e-22 and 1e38, where floats are normal.
bool NearestFloatOneStep(uint64_t digits, int64_t exponent, float& out) {
  if (digits == 0) {
    out = 0.0f;
    return true;
  }
  if (digits > (uint64_t{1} << 53) || exponent < -22 || exponent > 22) return false;
  const double power = kExactPowersOfTen[exponent < 0 ? -exponent : exponent];
  const double value =
      exponent < 0 ? static_cast<double>(digits) / power : static_cast<double>(digits) * power;
  // Halfway: of the 29 bits a double has past a float's, the first set and the rest clear.
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);  // the web toolchain's library has no std::bit_cast
  if ((bits & 0x1FFFFFFFu) == 0x10000000u) return false;
  out = static_cast<float>(value);
  return true;
}

}  // namespace

namespace {

// ParseFloat's work, with the value given back through `out`: the range reader calls it for
// every number, and an optional<float> made in memory costs a stalled load on every return.
bool ReadFloat(std::string_view text, float& out) {
  // The whole shape is checked here: std::from_chars would also take "inf", "nan" and a prefix.
  // The same pass gathers the digits into one integer and counts the places after the point.
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  const char* const number = p;
  uint64_t significand = 0;  // exact while at most 19 digits from the first that is not 0
  const auto takeDigits = [&] {
    const char* const from = p;
    for (uint64_t eight = 0; end - p >= 8 && EightDigits(p, eight); p += 8)
      significand = significand * 100000000 + eight;
    for (; p != end && IsDigit(*p); ++p) significand = significand * 10 + static_cast<uint64_t>(*p - '0');
    return p - from;
  };
  ptrdiff_t digits = takeDigits();
  ptrdiff_t places = 0;
  if (p != end && *p == '.') {
    ++p;
    places = takeDigits();
    digits += places;
  }
  if (digits == 0) return false;
  const std::string_view mantissa(number, static_cast<size_t>(p - number));
  int64_t exponent = -static_cast<int64_t>(places);
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool down = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const written = p;
    int64_t power = 0;
    for (; p != end && IsDigit(*p); ++p) power = std::min<int64_t>(power * 10 + (*p - '0'), 1000000);
    if (p == written) return false;
    exponent += down ? -power : power;
  }
  if (p != end) return false;
  // The digits from the first that is not 0.
  const auto significantDigits = [&] {
    const size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return ptrdiff_t{0};
    return std::count_if(mantissa.begin() + static_cast<ptrdiff_t>(first), mantissa.end(), IsDigit);
  };
  float value = 0.0f;
  if ((digits > 19 && significantDigits() > 19) || !NearestFloatOneStep(significand, exponent, value)) {
    // from_chars reads "." whatever the locale and rounds once, straight from the decimal text.
    const auto result = engine::FromChars(number, end, value);
    if (result.ec != std::errc() || result.ptr != end) return false;
    if (!std::isfinite(value) || (value == 0.0f && significantDigits() > 0)) return false;
  }
  out = negative ? -value : value;
  return true;
}

}  // namespace

std::optional<float> RangeJson::ParseFloat(std::string_view text) {
  float value = 0.0f;
  if (!ReadFloat(text, value)) return std::nullopt;
  return value;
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
