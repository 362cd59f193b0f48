#include "range/RangeJson.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "range/HandChart.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

// Decodes one valid UTF-8 sequence at s[i] into `cp` and advances i past it; false, with i
// unchanged, when the bytes there are not one (a stray or overlong byte, a cut sequence, a
// surrogate or a code point past U+10FFFF).
bool NextUtf8(std::string_view s, size_t& i, uint32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  }
  if (length == 0 || i + length > s.size()) return false;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += length;
  return true;
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i, or returns
// U+FFFD and advances by one byte when the bytes there are not a valid sequence.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  uint32_t cp = 0;
  if (NextUtf8(s, i, cp)) return cp;
  ++i;
  return 0xFFFD;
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
  // The test is done on the bits: value x 256 is whole when the significand, shifted by the
  // exponent, leaves no bits below the point.
  const auto bits = std::bit_cast<uint32_t>(value);
  if (bits <= std::bit_cast<uint32_t>(1.0f)) {
    // 1.0 (biased exponent 127) shifts by 15 to give 256; 1/256 (exponent 119) by 23 to give 1.
    const int shift = 142 - static_cast<int>(bits >> 23);
    const uint32_t significand = (bits & 0x7FFFFFu) | 0x800000u;
    const StepText* step = nullptr;
    if (bits == 0) {
      step = &kStepTexts[0];
    } else if (shift <= 23 && (significand & ((1u << shift) - 1)) == 0) {
      step = &kStepTexts[significand >> shift];
    }
    if (step) {
      std::memcpy(p, step->text, sizeof step->text);
      return p + step->size;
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

// The editor's action names, made once. A mix key copied from one of these is twelve bytes
// moved whole; one built from the text is written byte by byte, and reading it back wide right
// after stalls on the unfinished stores.
struct KnownNames {
  ActionName fold{HandChart::kFold};
  ActionName call{HandChart::kCall};
  ActionName raise{HandChart::kRaise};
};

const KnownNames& Known() {
  static const KnownNames names;
  return names;
}

const ActionName* KnownAction(std::string_view action) {
  const KnownNames& names = Known();
  if (action == HandChart::kFold) return &names.fold;
  if (action == HandChart::kCall) return &names.call;
  if (action == HandChart::kRaise) return &names.raise;
  return nullptr;
}

// The writer's text of a key that is one of the editor's action names, quoted and with its
// ":", padded so that it is copied whole; nullptr for any other name.
struct KeyText {
  char text[8];
  uint8_t size;
};

const KeyText* KnownKeyText(const ActionName& action, const KnownNames& names) {
  static constexpr KeyText kFold = {{'"', 'F', 'o', 'l', 'd', '"', ':', 0}, 7};
  static constexpr KeyText kCall = {{'"', 'C', 'a', 'l', 'l', '"', ':', 0}, 7};
  static constexpr KeyText kRaise = {{'"', 'R', 'a', 'i', 's', 'e', '"', ':'}, 8};
  if (action == names.fold) return &kFold;
  if (action == names.call) return &kCall;
  if (action == names.raise) return &kRaise;
  return nullptr;
}

// The texts `"k":{` of the combo keys 0 to 11, the ones every chart hand has.
struct ComboKeyText {
  char text[8];
  uint8_t size;
};

constexpr std::array<ComboKeyText, 12> MakeComboKeyTexts() {
  std::array<ComboKeyText, 12> table{};
  for (uint32_t k = 0; k < 12; ++k) {
    ComboKeyText& key = table[k];
    size_t i = 0;
    key.text[i++] = '"';
    if (k >= 10) key.text[i++] = '1';
    key.text[i++] = static_cast<char>('0' + k % 10);
    key.text[i++] = '"';
    key.text[i++] = ':';
    key.text[i++] = '{';
    key.size = static_cast<uint8_t>(i);
  }
  return table;
}

constexpr std::array<ComboKeyText, 12> kComboKeyTexts = MakeComboKeyTexts();

// Writes `"combo":{"Fold":1,...}` with a leading comma when asked; needs 16 + MixBound(mix).
char* PutCombo(char* p, bool comma, int32_t combo, const ActionMix& mix, const KnownNames& names) {
  if (comma) *p++ = ',';
  if (combo >= 0 && combo < static_cast<int32_t>(kComboKeyTexts.size())) {
    const ComboKeyText& key = kComboKeyTexts[static_cast<size_t>(combo)];
    std::memcpy(p, key.text, sizeof key.text);
    p += key.size;
  } else {
    *p++ = '"';
    p = std::to_chars(p, p + 12, combo).ptr;
    *p++ = '"';
    *p++ = ':';
    *p++ = '{';
  }
  bool first = true;
  for (const auto& [action, frequency] : mix) {
    if (!first) *p++ = ',';
    first = false;
    if (const KeyText* known = KnownKeyText(action, names)) {
      std::memcpy(p, known->text, sizeof known->text);
      p += known->size;
    } else {
      p = PutString(p, action);
      *p++ = ':';
    }
    p = PutNumber(p, frequency);
  }
  *p++ = '}';
  return p;
}

// Finds repeated keys in a map being read. A map of the expected size (3, up to 12 or 169
// entries) is searched linearly, which is fastest for it; past kLinearLimit entries a hash
// table of entry positions takes over, so a crafted text with thousands of keys in one object
// still loads in linear time. The table holds positions only and compares through the map, so
// it copies no keys and allocates nothing once it has grown. One index serves a whole level of
// maps: Reset() it for each new map.
class KeyIndex {
 public:
  void Reset() { slots_.clear(); }

  // Puts a fresh value under `key`: in the place of an earlier equal key, or appended.
  template <class Map, class KeyView>
  typename Map::mapped_type& PutFresh(Map& map, const KeyView& key) {
    using Value = typename Map::mapped_type;
    if (map.size() < kLinearLimit) {
      if (Value* found = map.Find(key)) {
        *found = Value();
        return *found;
      }
      return map.AppendUniqueFrom(key, Value());
    }
    if ((map.size() + 1) * 2 > slots_.size()) Rebuild(map);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
      const uint32_t position = slots_[slot];
      if (position == kEmpty) {
        slots_[slot] = static_cast<uint32_t>(map.size());
        return map.AppendUniqueFrom(key, Value());
      }
      auto& entry = *(map.begin() + static_cast<std::ptrdiff_t>(position));
      if (entry.first == key) {
        entry.second = Value();
        return entry.second;
      }
    }
  }

 private:
  static constexpr size_t kLinearLimit = 32;
  static constexpr uint32_t kEmpty = UINT32_MAX;

  static size_t HashOf(std::string_view key) { return std::hash<std::string_view>()(key); }
  static size_t HashOf(const std::string& key) { return HashOf(std::string_view(key)); }
  static size_t HashOf(const ActionName& key) { return HashOf(key.view()); }
  static size_t HashOf(int32_t key) {
    return static_cast<size_t>(uint64_t{static_cast<uint32_t>(key)} * 0x9E3779B97F4A7C15u >> 7);
  }

  // Sizes the table for twice the map's entries and puts every entry's position in it.
  template <class Map>
  void Rebuild(const Map& map) {
    size_t size = 4 * kLinearLimit;
    while (size < 4 * (map.size() + 1)) size *= 2;
    slots_.assign(size, kEmpty);
    const size_t mask = size - 1;
    uint32_t position = 0;
    for (const auto& entry : map) {
      size_t slot = HashOf(entry.first) & mask;
      while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
      slots_[slot] = position++;
    }
  }

  std::vector<uint32_t> slots_;
};

// Reusable indexes, one per level, so that a parse allocates them once.
struct Indexes {
  KeyIndex hands;
  KeyIndex combos;
  KeyIndex actions;
};

// k / 1000 for k = 0 to 999, each the float nearest to it: the values of "0.k" texts of up to
// three places ("0.5" is five hundred thousandths). Both operands are exact, so the division
// rounds once, as the general conversion does.
constexpr std::array<float, 1000> MakeThousandths() {
  std::array<float, 1000> table{};
  for (uint32_t k = 0; k < 1000; ++k) table[k] = static_cast<float>(k) / 1000.0f;
  return table;
}

constexpr std::array<float, 1000> kThousandths = MakeThousandths();
// Thousandths in one unit of the last place of a fraction of one, two or three places.
constexpr uint32_t kThousandthsPer[] = {100, 10, 1};

// RangeJson::ParseFloat, with the result in an out-parameter: the reader calls it for every
// frequency, and a returned std::optional<float> costs a store-forwarding stall each time.
bool ReadFloat(std::string_view text, float& out) {
  const size_t n = text.size();
  // The texts the writer makes for the editor's values: "0", "1", "0.25", "0.5", "0.75".
  if (n == 1 && IsDigit(text[0])) {
    out = static_cast<float>(text[0] - '0');
    return true;
  }
  if (n >= 3 && n <= 5 && text[0] == '0' && text[1] == '.') {
    // The same correctly rounded quotient as the shortcut below, looked up instead of divided.
    uint32_t fraction = 0;
    size_t k = 2;
    for (; k < n && IsDigit(text[k]); ++k) fraction = fraction * 10 + static_cast<uint32_t>(text[k] - '0');
    if (k == n) {
      out = kThousandths[fraction * kThousandthsPer[n - 3]];
      return true;
    }
  }
  // Check the whole shape first: std::from_chars would also take "inf", "nan" and a prefix.
  size_t i = 0;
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

// A single-pass reader of the stored texts. The texts have a fixed shape of at most three
// nested objects with scalars at the bottom, so the reader walks that shape directly and never
// recurses: anything else where an object or a scalar belongs (an array, null, an object one
// level too deep) ends the read at its first character, however deeply it would nest.
//
// It accepts exactly JSON (RFC 8259) in the expected shape: whitespace is space, tab, line
// feed and carriage return; strings must be valid UTF-8 with no raw control characters and only
// the standard escapes, with \u surrogates in valid pairs; numbers follow JSON's grammar.
class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // Skips whitespace and takes `c` when it comes next.
  bool Take(char c) {
    SkipSpace();
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }

  // After an object's "{": true when it closes at once ("}" taken); false with `ok` cleared on
  // anything but the start of a member.
  bool OpenEmpty(bool& ok) {
    SkipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    ok = p_ < end_ && *p_ == '"';
    return false;
  }

  // After a member's value: true when another member follows ("," taken); false with `ok`
  // cleared on anything but the object's closing "}" (taken).
  bool Next(bool& ok) {
    SkipSpace();
    if (p_ < end_) {
      const char c = *p_++;
      if (c == ',') return true;
      ok = c == '}';
      return false;
    }
    ok = false;
    return false;
  }

  // Takes `"Fold":`, `"Call":` or `"Raise":`, as the writer puts them, when one comes next.
  const ActionName* KnownActionKey() {
    SkipSpace();
    const auto left = static_cast<size_t>(end_ - p_);
    if (left < 8 || *p_ != '"') return nullptr;
    const ActionName* known = nullptr;
    size_t length = 7;
    if (std::memcmp(p_, "\"Fold\":", 7) == 0) {
      known = KnownAction(HandChart::kFold);
    } else if (std::memcmp(p_, "\"Call\":", 7) == 0) {
      known = KnownAction(HandChart::kCall);
    } else if (std::memcmp(p_, "\"Raise\":", 8) == 0) {
      known = KnownAction(HandChart::kRaise), length = 8;
    }
    if (known) p_ += length;
    return known;
  }

  // Takes a combo key of one or two digits and the ":" after it, as the writer puts them,
  // when one comes next.
  bool ShortComboKey(int32_t& combo) {
    SkipSpace();
    const auto left = static_cast<size_t>(end_ - p_);
    if (left < 5 || p_[0] != '"' || !IsDigit(p_[1])) return false;
    if (p_[2] == '"' && p_[3] == ':') {
      combo = p_[1] - '0';
      p_ += 4;
      return true;
    }
    if (IsDigit(p_[2]) && p_[3] == '"' && p_[4] == ':') {
      combo = (p_[1] - '0') * 10 + (p_[2] - '0');
      p_ += 5;
      return true;
    }
    return false;
  }

  // A member's key and the ":" after it. The key is a view into the text, or into `scratch`
  // when it holds escapes.
  bool Key(std::string_view& key, std::string& scratch) { return String(key, scratch) && Take(':'); }

  // The text form of a scalar value: the text of a number, the contents of a string, or
  // "true" / "false". Null, objects and arrays have none.
  bool Scalar(std::string_view& text, std::string& scratch) {
    SkipSpace();
    if (p_ >= end_) return false;
    const char c = *p_;
    if (c == '"') return String(text, scratch);
    if (c == '-' || IsDigit(c)) return Number(text);
    if (c == 't') return Word("true", text);
    if (c == 'f') return Word("false", text);
    return false;
  }

  // A frequency: a number, or a string holding a text form of RangeJson::ParseFloat. The
  // writer's own texts ("0", "1", and "0." with up to three digits) are read on the spot.
  bool Frequency(float& out, std::string& scratch) {
    SkipSpace();
    const auto left = static_cast<size_t>(end_ - p_);
    if (left >= 2 && IsDigit(p_[0])) {
      if (p_[0] != '0' || p_[1] != '.') {
        if (!ContinuesNumber(p_[1])) {
          out = static_cast<float>(p_[0] - '0');
          ++p_;
          return true;
        }
      } else {
        uint32_t fraction = 0;
        size_t k = 2;
        for (; k < left && k < 5 && IsDigit(p_[k]); ++k)
          fraction = fraction * 10 + static_cast<uint32_t>(p_[k] - '0');
        if (k > 2 && k < left && !ContinuesNumber(p_[k])) {
          out = kThousandths[fraction * kThousandthsPer[k - 3]];
          p_ += k;
          return true;
        }
      }
    }
    std::string_view text;
    return Scalar(text, scratch) && ReadFloat(text, out);
  }

  // Whether only whitespace is left.
  bool AtEnd() {
    SkipSpace();
    return p_ == end_;
  }

 private:
  // Whether `c` can go on a number that has its first digits.
  static bool ContinuesNumber(char c) { return IsDigit(c) || c == '.' || c == 'e' || c == 'E'; }

  static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

  void SkipSpace() {
    while (p_ < end_ && IsSpace(*p_)) ++p_;
  }

  bool Word(std::string_view word, std::string_view& text) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    text = word;
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(std::string_view& text) {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ >= end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (IsDigit(*p_)) {
      SkipDigits();
    } else {
      return false;
    }
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      if (p_ >= end_ || !IsDigit(*p_)) return false;
      SkipDigits();
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ >= end_ || !IsDigit(*p_)) return false;
      SkipDigits();
    }
    text = std::string_view(start, static_cast<size_t>(p_ - start));
    return true;
  }

  void SkipDigits() {
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u".
  bool Hex4(uint32_t& unit) {
    if (end_ - p_ < 4) return false;
    unit = 0;
    for (int k = 0; k < 4; ++k) {
      const int digit = HexDigit(p_[k]);
      if (digit < 0) return false;
      unit = (unit << 4) | static_cast<uint32_t>(digit);
    }
    p_ += 4;
    return true;
  }

  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // One escape after its backslash, appended decoded.
  bool Escape(std::string& out) {
    if (p_ >= end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    uint32_t unit = 0;
    if (!Hex4(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, unit);
    return true;
  }

  // One UTF-8 sequence of two to four bytes, appended as it is when valid.
  bool Utf8Sequence(std::string& out) {
    const std::string_view rest(p_, static_cast<size_t>(end_ - p_));
    size_t length = 0;
    uint32_t cp = 0;
    if (!NextUtf8(rest, length, cp)) return false;
    out.append(p_, length);
    p_ += length;
    return true;
  }

  // A string from its opening quote. Plain printable ASCII, which is every key and value the
  // writer makes, is scanned in place; escapes and other bytes go through `scratch`.
  bool String(std::string_view& text, std::string& scratch) {
    SkipSpace();
    if (p_ >= end_ || *p_ != '"') return false;
    const char* start = ++p_;
    while (p_ < end_) {
      const auto byte = static_cast<unsigned char>(*p_);
      if (byte == '"') {
        text = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
      }
      if (byte == '\\' || byte < 0x20 || byte >= 0x80) break;
      ++p_;
    }
    scratch.assign(start, p_);
    while (p_ < end_) {
      const auto byte = static_cast<unsigned char>(*p_);
      if (byte == '"') {
        ++p_;
        text = scratch;
        return true;
      }
      if (byte < 0x20) return false;
      if (byte == '\\') {
        ++p_;
        if (!Escape(scratch)) return false;
      } else if (byte >= 0x80) {
        if (!Utf8Sequence(scratch)) return false;
      } else {
        scratch += static_cast<char>(byte);
        ++p_;
      }
    }
    return false;
  }

  const char* p_;
  const char* end_;
};

// Each level keeps its own scratch for keys and values, so a key read from escapes stays
// valid while its value is read.
struct Scratch {
  std::string hand;
  std::string combo;
  std::string action;
  std::string value;
};

bool ParseMix(Reader& in, ActionMix& mix, KeyIndex& index, Scratch& scratch) {
  if (!in.Take('{')) return false;
  bool ok = true;
  if (in.OpenEmpty(ok)) return true;
  if (!ok) return false;
  index.Reset();
  do {
    const ActionName* known = in.KnownActionKey();
    std::string_view action;
    if (!known) {
      if (!in.Key(action, scratch.action)) return false;
      known = KnownAction(action);
    }
    float frequency = 0.0f;
    if (!in.Frequency(frequency, scratch.value)) return false;
    if (known) {
      index.PutFresh(mix, *known) = frequency;
    } else {
      index.PutFresh(mix, action) = frequency;
    }
  } while (in.Next(ok));
  return ok;
}

bool ParseCombos(Reader& in, ComboParams& combos, Indexes& indexes, Scratch& scratch) {
  if (!in.Take('{')) return false;
  bool ok = true;
  if (in.OpenEmpty(ok)) return true;
  if (!ok) return false;
  indexes.combos.Reset();
  do {
    int32_t combo = 0;
    if (!in.ShortComboKey(combo)) {
      std::string_view keyText;
      if (!in.Key(keyText, scratch.combo)) return false;
      const std::optional<int32_t> parsed = RangeJson::ParseComboKey(keyText);
      if (!parsed) return false;
      combo = *parsed;
    }
    ActionMix& mix = indexes.combos.PutFresh(combos, combo);
    if (!ParseMix(in, mix, indexes.actions, scratch)) return false;
  } while (in.Next(ok));
  return ok;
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
  const KnownNames& names = Known();
  // One piece per hand: room for its largest form is made once, then the hand is written.
  // Named references rather than structured bindings: the lambda captures them.
  for (const auto& handEntry : range) {
    const std::string& hand = handEntry.first;
    const ComboParams& handCombos = handEntry.second;
    size_t bound = StringBound(hand.size()) + 4;
    for (const auto& combo : handCombos) bound += 16 + MixBound(combo.second);
    AppendBounded(out, bound, [&](char* p) {
      if (!firstHand) *p++ = ',';
      p = PutString(p, hand);
      *p++ = ':';
      *p++ = '{';
      bool firstCombo = true;
      for (const auto& combo : handCombos) {
        p = PutCombo(p, !firstCombo, combo.first, combo.second, names);
        firstCombo = false;
      }
      *p++ = '}';
      return p;
    });
    firstHand = false;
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
  Reader in(text);
  if (!in.Take('{')) return std::nullopt;
  RangeParams range;
  range.reserve(HandChart::kHandCount);
  Indexes indexes;
  Scratch scratch;
  bool ok = true;
  if (!in.OpenEmpty(ok)) {
    if (!ok) return std::nullopt;
    do {
      std::string_view hand;
      if (!in.Key(hand, scratch.hand)) return std::nullopt;
      // A repeated hand starts over with a new map, in the place the hand first took.
      ComboParams& combos = indexes.hands.PutFresh(range, hand);
      // Sized for the hand the name says, which is exact for every hand of the chart.
      combos.reserve(static_cast<size_t>(HandChart::ComboCount(HandChart::HandType(hand))));
      if (!ParseCombos(in, combos, indexes, scratch)) return std::nullopt;
    } while (in.Next(ok));
    if (!ok) return std::nullopt;
  }
  if (!in.AtEnd()) return std::nullopt;
  return range;
}

std::optional<OutOfRangeMap> RangeJson::ParseOutOfRange(std::string_view text) {
  Reader in(text);
  if (!in.Take('{')) return std::nullopt;
  OutOfRangeMap flags;
  KeyIndex index;
  Scratch scratch;
  bool ok = true;
  if (!in.OpenEmpty(ok)) {
    if (!ok) return std::nullopt;
    do {
      std::string_view hand;
      std::string_view valueText;
      if (!in.Key(hand, scratch.hand) || !in.Scalar(valueText, scratch.value)) return std::nullopt;
      const std::optional<bool> flag = ParseBool(valueText);
      if (!flag) return std::nullopt;
      index.PutFresh(flags, hand) = *flag;
    } while (in.Next(ok));
    if (!ok) return std::nullopt;
  }
  if (!in.AtEnd()) return std::nullopt;
  return flags;
}

std::optional<float> RangeJson::ParseFloat(std::string_view text) {
  float value = 0.0f;
  if (!ReadFloat(text, value)) return std::nullopt;
  return value;
}

std::optional<int32_t> RangeJson::ParseComboKey(std::string_view text) {
  // The keys the writer makes, "0" to "11".
  if (text.size() == 1 && IsDigit(text[0])) return text[0] - '0';
  if (text.size() == 2 && IsDigit(text[0]) && IsDigit(text[1])) return (text[0] - '0') * 10 + (text[1] - '0');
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
