#pragma once

#include <string>

#include "engine/input/Key.h"

// The editor screen's keys, while it is open:
//   Ctrl+Z                 undo, exactly as the Undo button
//   Ctrl+Shift+Z, Ctrl+Y   redo
//   1 to 4                 the slot tabs
//   Escape                 closes the popup in front (the newest one)
//   Ctrl+C                 copies the slot on screen as text (the three action lines)
//   Ctrl+V                 (the platform's paste chord) reads such a text, or one plain range
//                          line as Raise, into the slot on screen as one undoable change; a text
//                          with an error changes nothing and its first error shows for a while
// While a popup is open only Escape acts: the popup stands in front of the editor and takes its
// pointer input too, and the range copy popup relies on the slot in use staying the same while
// it is open. Held keys repeat undo and redo; other keys act once per press.
class EditorKeys {
 public:
  EditorKeys() = delete;

  // The screen opened: its key listener goes in (replacing one of an earlier screen).
  static void Attach();
  // One key event as the listener gets it; true when the editor took it.
  static bool Handle(const engine::KeyEvent& event);

  static void CopySlot();
  static void PasteFromClipboard();
  // What Ctrl+V does once the clipboard has answered.
  static void PasteText(const std::string& text);
  // Closes the newest open popup; false when none is open.
  static bool CloseNewestPopup();
  static bool PopupOpen();
};
