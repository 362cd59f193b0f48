/*
 * Turns a range and its out of range marks into labelled lines and back, and words reading errors
 * for the user in English or Japanese. Reading splits the lines, builds the range, then builds the
 * marks, and stops at the first error without returning contents. Errors carry their reason as an
 * English sentence, and the Japanese wording is found by matching that sentence. A change to a
 * reason in the range reader therefore needs the same change in the table or patterns here, or the
 * English shows through.
 */
#include "range/SlotText.h"

#include <array>
#include <utility>

#include "range/HandChart.h"
#include "range/QuotedText.h"
#include "range/RangeStats.h"

namespace {

// The reasons the range reader gives, in Japanese. Three of its reasons carry numbers and are
// matched by their fixed parts.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kJapaneseReasons = {{
    {"expected a rank (A K Q J T 9 ... 2)", "ランク (A K Q J T 9 … 2) がありません"},
    {"only s (suited) or o (offsuit) may follow the two ranks", "ランクの後に付けられるのは s か o だけです"},
    {"expected + or - after the hand, or the end of the item",
     "ハンドの後には + か - を付けるか、項目を終えてください"},
    {"expected a hand after -", "- の後にハンドがありません"},
    {"unexpected text after the run", "範囲の後に余分な文字があります"},
    {"a run joins two pairs, or two hands with the same suffix",
     "範囲でつなげるのはペア同士か、同じ s / o のハンド同士です"},
    {"a run keeps either the first rank or the gap between the ranks",
     "範囲では1枚目のランクか、2つのランクの差をそろえてください"},
    {"expected a second rank", "2つ目のランクがありません"},
    {"a pair has no s or o", "ペアには s も o も付きません"},
    {"expected a second card (rank and suit letter)", "2枚目のカード (ランクとスートの文字) がありません"},
    {"a single combo takes no + or run", "1つのコンボには + も範囲も付けられません"},
    {"the same card twice", "同じカードが2枚あります"},
    {"not a combo of the chart", "チャートにないコンボです"},
    {"the weight after : must be a plain decimal from 0 to 1",
     ": の後の重みは0から1までの小数で書いてください"},
    {"a text of several lines needs \"Raise:\", \"Call:\", \"Fold:\" or \"Out of range:\" before each",
     "複数行のテキストでは各行の前に「Raise:」「Call:」「Fold:」「Out of range:」のどれかが要ります"},
    {SlotText::kEmpty, "テキストにレンジがありません"},
    {SlotText::kNoRaiseOrCall, "Raise の行も Call の行もありません"},
}};

// substr cuts the length to what is there, so a text shorter than `start` just compares unequal.
bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}
// The size test must come first: the unsigned subtraction would wrap for a shorter text, and
// substr would throw.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Tries the table of fixed sentences first, then the three patterns with variable parts. Each
// pattern cuts those parts out between its fixed pieces and puts them into the Japanese sentence.
std::string JapaneseReason(const std::string& reason) {
  for (const auto& [english, japanese] : kJapaneseReasons)
    if (reason == english) return std::string(japanese);
  // "line 3 gives the Raise text a second time"
  constexpr std::string_view kLine = "line ", kAgain = " text a second time", kGives = " gives the ";
  if (StartsWith(reason, kLine) && EndsWith(reason, kAgain)) {
    // In the example, " gives the " is found at 6, so the number is the one character from 5, "3".
    // The action starts at 6 + 11 = 17 and ends where the tail begins, giving "Raise".
    const size_t gives = reason.find(kGives);
    if (gives != std::string::npos) {
      const std::string number = reason.substr(kLine.size(), gives - kLine.size());
      const size_t name = gives + kGives.size();
      const std::string action = reason.substr(name, reason.size() - kAgain.size() - name);
      return number + "行目で" + std::string(RangeStats::ActionLabel(action, true)) + "のテキストが2回目です";
    }
  }
  // "Raise 0.6 and Call 0.6 add up to more than 1"
  constexpr std::string_view kRaise = "Raise ", kAnd = " and Call ", kMore = " add up to more than 1";
  if (StartsWith(reason, kRaise) && EndsWith(reason, kMore)) {
    const size_t call = reason.find(kAnd);
    if (call != std::string::npos) {
      // For the example, " and Call " is found at 9, so Raise is the three characters from 6,
      // "0.6", and Call starts at 9 + 10 = 19.
      const std::string raise = reason.substr(kRaise.size(), call - kRaise.size());
      const size_t from = call + kAnd.size();
      const std::string callWeight = reason.substr(from, reason.size() - kMore.size() - from);
      return "レイズ " + raise + " とコール " + callWeight + " の合計が1を超えています";
    }
  }
  // "Fold 0.5 is not 1 - Raise - Call = 0.25"
  constexpr std::string_view kFold = "Fold ", kIsNot = " is not 1 - Raise - Call = ";
  // This sentence has no fixed tail: what follows the equals sign, up to the end, is the weight
  // left for Fold.
  if (StartsWith(reason, kFold)) {
    const size_t isNot = reason.find(kIsNot);
    if (isNot != std::string::npos) {
      const std::string given = reason.substr(kFold.size(), isNot - kFold.size());
      const std::string left = reason.substr(isNot + kIsNot.size());
      return "フォールド " + given + " が 1 − レイズ − コール = " + left + " と合いません";
    }
  }
  // An unknown reason is passed on in English, so the user still sees why the text failed.
  return reason;
}

}  // namespace

std::string SlotText::Write(const RangeParams& range, const OutOfRangeMap& flags, RangeText::Form form) {
  std::string out = RangeText::ExportLines(range, form);
  const std::string marked = RangeText::ExportOutOfRange(flags, form);
  // The line is left out when no hand is marked. Reading such a text back gives no flags at all,
  // not a map of cleared ones.
  if (!marked.empty()) out += std::string(RangeText::kOutOfRangeName) + ": " + marked + "\n";
  return out;
}

RangeTextResult<SlotText::Contents> SlotText::Read(std::string_view text) {
  RangeTextResult<Contents> result;
  const RangeTextResult<RangeText::ActionTexts> lines = RangeText::ReadLines(text);
  if (!lines) {
    result.error = lines.error;
    return result;
  }
  // One of Raise and Call is enough, and the other then counts as an empty text with weights of 0.
  // Fold or Out of range alone does not describe a range.
  if (!lines->raise && !lines->call) {
    result.error.reason = lines->fold || lines->outOfRange ? kNoRaiseOrCall : kEmpty;
    return result;
  }
  // A missing Fold must go in as nullopt, not as "". An empty text would claim that Fold is 0 for
  // every combo and fail wherever Raise and Call leave something. The views point into `lines`,
  // which outlives the call.
  RangeTextResult<RangeParams> range =
      RangeText::BuildRange(lines->raise.value_or(""), lines->call.value_or(""),
                            lines->fold ? std::optional<std::string_view>(*lines->fold) : std::nullopt);
  if (!range) {
    result.error = std::move(range.error);
    return result;
  }
  // The flags stay unset without an Out of range line, so a caller can tell that from a line that
  // marks nothing.
  Contents contents{std::move(*range.value), std::nullopt};
  if (lines->outOfRange) {
    RangeTextResult<OutOfRangeMap> marks = RangeText::BuildOutOfRange(*lines->outOfRange);
    if (!marks) {
      result.error = std::move(marks.error);
      // BuildOutOfRange does not name the action in its errors, unlike BuildRange for a text it
      // cannot read, so it is named here.
      result.error.action = RangeText::kOutOfRangeName;
      return result;
    }
    contents.flags = std::move(marks.value);
  }
  result.value = std::move(contents);
  return result;
}

// Puts the action, the quoted item and the reason together, leaving out parts that are empty. In
// "AA,AKx" the bad item starts at position 4; errors about a combo's sums set no position, and it
// is printed only above 0.
std::string SlotText::ErrorMessage(const RangeTextError& error, bool japanese, std::size_t longest) {
  if (!japanese) return error.Message(longest);
  std::string out;
  if (!error.action.empty()) out += std::string(RangeStats::ActionLabel(error.action, true)) + ": ";
  if (!error.item.empty()) {
    out += "「" + QuotedText::Of(error.item, longest) + "」";
    if (error.position > 0) out += " (" + std::to_string(error.position) + "文字目)";
    out += ": ";
  }
  return out + JapaneseReason(error.reason);
}
