#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class Layout_Title;

// A short message on the line between the chart and the action band (a paste that could not be
// read, a slot copied as text), shown for a few seconds and then hidden. A new message replaces the one on
// screen and gets its full time.
class EditorMessage {
 public:
  EditorMessage() = delete;

  static constexpr double kSeconds = 4.0;

  // An error shows on a red ground, anything else on the panel colour.
  enum class Kind { Info, Error };

  static void Show(Layout_Title& screen, std::string text, Kind kind = Kind::Error,
                   double seconds = kSeconds);
  // An information message that does something when tapped (a change it offers to undo): the
  // message takes presses for as long as it shows, runs onTap once and hides. Any message shown
  // after it replaces the offer.
  static void ShowWithAction(Layout_Title& screen, std::string text, std::function<void()> onTap,
                             double seconds = kSeconds);
  // The width a message takes, in its own units, where an arrangement gives it a place of its
  // own (nullopt: as wide as its text needs, up to the template's widest). A text wider than the
  // place is drawn smaller to fit.
  static void SetRoom(std::optional<float> width);
  // A press on the message: its action, if it has one, then the message hides.
  static void Tapped(Layout_Title& screen);
  static void Hide(Layout_Title& screen);
  // The text as the message's single line holds it: line breaks and tabs as spaces, and a text
  // wider than the line cut with "…".
  static std::string OneLine(std::string text);
  // The text on screen, "" while none is shown.
  static std::string shown(Layout_Title& screen);

 private:
  static engine::Routine HideAfter(engine::Ref<Layout_Title> screen, double seconds);
};
