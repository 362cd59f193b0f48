#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The keys the app can bind, by what is printed on them on a US layout: a letter key is the
// same Key whether Shift is held or not, and the digit row and the keypad's digits are the same
// Key. Keys outside this list arrive as Unknown (with the backend's own code, for logging).
enum class Key : uint16_t {
  Unknown = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Escape,
  Enter,
  Backspace,
  Tab,
  Space,
  Delete,
  Insert,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// Modifier keys held with a key, as bit flags; left and right keys are not told apart.
enum KeyModifier : uint8_t {
  kModNone = 0,
  kModCtrl = 1 << 0,
  kModShift = 1 << 1,
  kModAlt = 1 << 2,
  kModMeta = 1 << 3,  // the Windows or Command key
};

// A key with the modifiers that must be held for it, e.g. Ctrl+Shift+Z.
struct KeyChord {
  Key key = Key::Unknown;
  uint8_t modifiers = kModNone;
  friend bool operator==(const KeyChord&, const KeyChord&) = default;

  // Reads "ctrl+shift+z", "1", "escape", "Alt+F4": modifiers (ctrl/control, shift, alt/option,
  // meta/cmd/super/win) joined by '+' before one key name, case-insensitive. Nothing for an
  // unknown name, a repeated modifier or a chord without a key.
  static std::optional<KeyChord> Parse(std::string_view text);
  // "ctrl+shift+z": the form Parse reads, modifiers in a fixed order.
  std::string ToString() const;
};

// One key press or release as a backend delivers it.
struct KeyEvent {
  enum Kind { Down, Up };
  Kind kind = Down;
  Key key = Key::Unknown;
  uint8_t modifiers = kModNone;
  // A Down sent again because the key is held (the system's auto-repeat).
  bool repeat = false;

  // Whether this press is exactly `chord`: the same key and the same modifiers, no more, so
  // that Ctrl+Shift+Z is not also taken for Ctrl+Z.
  bool Is(const KeyChord& chord) const {
    return kind == Down && key == chord.key && modifiers == chord.modifiers;
  }
  bool Is(Key k, uint8_t mods = kModNone) const { return Is(KeyChord{k, mods}); }
};

// The key's name in chords ("z", "1", "escape"), "unknown" for Unknown.
std::string_view KeyName(Key key);

}  // namespace engine
