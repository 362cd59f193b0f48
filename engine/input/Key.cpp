/*
 * Translates between key chords and their text. Parsing lowercases each part between plus signs,
 * looks up all but the last as modifiers and the last as a key; writing goes the other way, with
 * one spelling per key and modifier. Both directions turn names into enum values by offset, so the
 * tables here and the order of Key must change together.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

// Names of the keys after the letters and digits, in enum order.
constexpr std::array<std::string_view, 27> kNamedKeys = {
    "escape", "enter", "backspace", "tab", "space",  "delete",   "insert", "left", "right",
    "up",     "down",  "home",      "end", "pageup", "pagedown", "f1",     "f2",   "f3",
    "f4",     "f5",    "f6",        "f7",  "f8",     "f9",       "f10",    "f11",  "f12"};

// Other spellings people write in chords.
constexpr std::pair<std::string_view, Key> kAliases[] = {
    {"esc", Key::Escape}, {"return", Key::Enter}, {"del", Key::Delete},
    {"ins", Key::Insert}, {"pgup", Key::PageUp},  {"pgdn", Key::PageDown},
};

// Several spellings share one bit, which is why "ctrl+control+z" is rejected as a repeated
// modifier.
constexpr std::pair<std::string_view, uint8_t> kModifierNames[] = {
    {"ctrl", kModCtrl},  {"control", kModCtrl}, {"shift", kModShift}, {"alt", kModAlt},
    {"option", kModAlt}, {"meta", kModMeta},    {"cmd", kModMeta},    {"command", kModMeta},
    {"super", kModMeta}, {"win", kModMeta},
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char may hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Expects a name already in lower case. The position in the table is the distance from Escape:
// "left" is at index 7, and Key::Left is Escape + 7.
std::optional<Key> KeyFromName(const std::string& name) {
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Key(int(Key::A) + (name[0] - 'a'));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Key(int(Key::Digit0) + (name[0] - '0'));
  for (size_t i = 0; i < kNamedKeys.size(); ++i)
    if (kNamedKeys[i] == name) return Key(int(Key::Escape) + int(i));
  for (const auto& [alias, key] : kAliases)
    if (alias == name) return key;
  return std::nullopt;
}

}  // namespace

std::string_view KeyName(Key key) {
  // The letters and digits are named by their one character, in enum order.
  constexpr std::string_view kShort = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Digit0 comes 26 places after A, so it picks index 26 of kShort, which is "0".
  const int k = int(key);
  if (k >= int(Key::A) && k <= int(Key::Digit9)) return kShort.substr(size_t(k - int(Key::A)), 1);
  if (k >= int(Key::Escape) && k <= int(Key::F12)) return kNamedKeys[size_t(k - int(Key::Escape))];
  return "unknown";
}

std::optional<KeyChord> KeyChord::Parse(std::string_view text) {
  KeyChord chord;
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    const std::string part = Lower(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
    // Catches empty text, "ctrl+" and "ctrl++z" alike, since each leaves a part with nothing in
    // it.
    if (part.empty()) return std::nullopt;
    if (plus == std::string_view::npos) {
      auto key = KeyFromName(part);
      if (!key) return std::nullopt;
      chord.key = *key;
      return chord;
    }
    uint8_t flag = 0;
    for (const auto& [name, bit] : kModifierNames)
      if (name == part) flag = bit;
    // A key name before the last plus also ends here: in "z+ctrl" the part "z" matches no
    // modifier, so flag stays 0.
    if (flag == 0 || (chord.modifiers & flag)) return std::nullopt;
    chord.modifiers |= flag;
    start = plus + 1;
  }
}

std::string KeyChord::ToString() const {
  std::string out;
  if (modifiers & kModCtrl) out += "ctrl+";
  if (modifiers & kModShift) out += "shift+";
  if (modifiers & kModAlt) out += "alt+";
  if (modifiers & kModMeta) out += "meta+";
  out += KeyName(key);
  return out;
}

}  // namespace engine
