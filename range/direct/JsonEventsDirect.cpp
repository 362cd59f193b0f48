#include <cstdint>
#include <string>
#include <string_view>

#include "range/JsonEvents.h"
#include "range/JsonNumber.h"
#include "range/Utf8Sequence.h"

namespace {

// A reader of one JSON text straight from its bytes, for the lean command line: a stored range is
// some 80 KB of small objects, which a general library spends more time on (building tokens,
// converting every number) than the command spends on anything else. Only what the range store's
// texts can hold is accepted, objects and scalars, so the whole state of the walk is the depth;
// it never recurses. Strings without escapes are handed over as views into the text.
class Reader {
 public:
  Reader(std::string_view text, JsonEvents& events) : text_(text), events_(events) {}

  bool Read() {
    SkipSpace();
    if (!ReadObjectStart("")) return false;
    int depth = 1;
    bool first = true;
    while (depth > 0) {
      SkipSpace();
      if (At('}')) {
        ++at_;
        if (!events_.Close()) return false;
        --depth;
        first = false;
        continue;
      }
      if (!first) {
        if (!At(',')) return false;
        ++at_;
        SkipSpace();
      }
      std::string_view key;
      if (!ReadString(keyBuffer_, key)) return false;
      SkipSpace();
      if (!At(':')) return false;
      ++at_;
      SkipSpace();
      if (At('{')) {
        if (!ReadObjectStart(key)) return false;
        ++depth;
        first = true;
        continue;
      }
      std::string_view value;
      if (!ReadScalar(value) || !events_.Scalar(key, value)) return false;
      first = false;
    }
    SkipSpace();
    return at_ == text_.size();
  }

 private:
  bool At(char c) const { return at_ < text_.size() && text_[at_] == c; }

  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  bool ReadObjectStart(std::string_view key) {
    if (!At('{')) return false;
    ++at_;
    return events_.Open(key);
  }

  // A number's own text, a string's contents, "true" or "false"; null and arrays are refused.
  bool ReadScalar(std::string_view& value) {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '"') return ReadString(valueBuffer_, value);
    if (c == '-' || IsDigit(c)) return ReadNumber(value);
    for (std::string_view word : {std::string_view("true"), std::string_view("false")}) {
      if (text_.substr(at_, word.size()) == word) {
        at_ += word.size();
        value = word;
        return true;
      }
    }
    return false;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // A number's own text, checked against JSON's grammar; what follows it is the caller's.
  bool ReadNumber(std::string_view& value) {
    const size_t length = JsonNumber::Length(text_.substr(at_));
    if (length == 0) return false;
    value = text_.substr(at_, length);
    at_ += length;
    return true;
  }

  // A string at the reading position: a view into the text when it holds no escape, else its
  // contents decoded into `buffer`. Raw control characters, bad escapes, lone surrogates and
  // bytes that are not UTF-8 refuse the text.
  bool ReadString(std::string& buffer, std::string_view& out) {
    if (!At('"')) return false;
    const size_t start = ++at_;
    bool escaped = false;
    while (true) {
      if (at_ >= text_.size()) return false;
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') break;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!escaped) buffer.assign(text_.substr(start, at_ - start));
        escaped = true;
        if (!ReadEscape(buffer)) return false;
        continue;
      }
      uint32_t codePoint = 0;
      const size_t length = c < 0x80 ? 1 : Utf8Sequence::At(text_, at_, codePoint);
      if (length == 0) return false;
      if (escaped) buffer.append(text_.substr(at_, length));
      at_ += length;
    }
    out = escaped ? std::string_view(buffer) : text_.substr(start, at_ - start);
    ++at_;
    return true;
  }

  // One escape at the reading position (on its backslash), decoded onto `buffer`.
  bool ReadEscape(std::string& buffer) {
    if (at_ + 1 >= text_.size()) return false;
    const char kind = text_[at_ + 1];
    at_ += 2;
    switch (kind) {
      case '"': buffer += '"'; return true;
      case '\\': buffer += '\\'; return true;
      case '/': buffer += '/'; return true;
      case 'b': buffer += '\b'; return true;
      case 'f': buffer += '\f'; return true;
      case 'n': buffer += '\n'; return true;
      case 'r': buffer += '\r'; return true;
      case 't': buffer += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    uint32_t unit = 0;
    if (!ReadHex4(unit)) return false;
    uint32_t codePoint = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate stands only before an escaped low one.
      uint32_t low = 0;
      if (text_.substr(at_, 2) != "\\u") return false;
      at_ += 2;
      if (!ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
    AppendUtf8(buffer, codePoint);
    return true;
  }

  bool ReadHex4(uint32_t& unit) {
    if (at_ + 4 > text_.size()) return false;
    unit = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[at_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') {
        unit |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        unit |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        unit |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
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

  std::string_view text_;
  size_t at_ = 0;
  JsonEvents& events_;
  // Decoded strings with escapes: a member's key lives until its value has been handed over.
  std::string keyBuffer_;
  std::string valueBuffer_;
};

}  // namespace

bool ReadJsonObject(std::string_view text, JsonEvents& events) { return Reader(text, events).Read(); }
