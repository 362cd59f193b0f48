#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "range/RangeMaps.h"
#include "range/RangeText.h"

// A slot as the text players move between their tools, and back: the editor's copy and paste
// and `rangebrush range export` / `import -` all read and write it here. The text is the three
// action lines "Raise: ...", "Call: ...", "Fold: ..." (see RangeText for the notation) and, when
// any hand is marked out of range, a fourth line "Out of range: ..." listing the marked hands.
class SlotText {
 public:
  SlotText() = delete;

  // What a slot text describes: the whole range, and the marks when the text has a line for
  // them (without one, the marks of the slot stay as they are).
  struct Contents {
    RangeParams range;
    std::optional<OutOfRangeMap> flags;
  };

  // The lines of the slot (a hand marked out of range keeps its mixes, and they are written as
  // they are).
  static std::string Write(const RangeParams& range, const OutOfRangeMap& flags,
                           RangeText::Form form = RangeText::Form::kPerHand);

  // The slot a text describes: the action lines (each optional, in any order) or one plain
  // range line, read as Raise, and the marks line. Fold is what Raise and Call leave of every
  // combo; a Fold line must say the same (to four decimals) for every combo. A text with
  // neither a Raise nor a Call line (nor a plain line) is refused, so that a lone Fold or marks
  // line never empties a slot. Nothing is in the result when the text has an error.
  static RangeTextResult<Contents> Read(std::string_view text);

  // The reasons Read gives for a text without a range.
  static constexpr const char* kEmpty = "there is no range in the text";
  static constexpr const char* kNoRaiseOrCall = "no Raise or Call line";

  // What is said about a text that was refused, in English or Japanese, for the editor's
  // message line: an item is quoted with at most `longest` characters (QuotedText), so that the
  // reason still fits.
  static std::string ErrorMessage(const RangeTextError& error, bool japanese, std::size_t longest = 12);
};
