/*
 * Keeps the spaced-repetition state of a slot's hands and converts it to and from text. Answer
 * moves a hand between boxes and sets its next due time on a clock that counts answers. Write and
 * Parse must agree on the line layout, since Parse refuses the whole text at the first departure
 * from it.
 */
#include "drill/DrillRecord.h"

#include <charconv>
#include <vector>

namespace {

constexpr std::string_view kHeader = "RangeBrushDrill 1";

// The chart index of a hand name, or -1.
int32_t HandIndex(std::string_view name) {
  for (int row = 0; row < HandChart::kRows; ++row)
    for (int column = 0; column < HandChart::kRows; ++column)
      if (HandChart::HandAt(row, column) == name) return HandChart::CellIndex(row, column);
  return -1;
}

// The whole word must be a number: "12x" fails because characters are left over, and a value too
// large for T fails through the error code.
template <typename T>
bool ParseNumber(std::string_view text, T& value, int base = 10) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// Empty words are kept on purpose: "a  b" gives three words and a trailing space adds an empty
// one. Parse's word counts therefore refuse lines with stray spaces.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (start <= line.size()) {
    const size_t space = line.find(' ', start);
    const size_t end = space == std::string_view::npos ? line.size() : space;
    words.push_back(line.substr(start, end - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return words;
}

}  // namespace

int64_t DrillRecord::Interval(int32_t box) {
  static constexpr int64_t kIntervals[kBoxes] = {1, 3, 8, 20, 50};
  // A box outside 1 to kBoxes is pulled to the nearest end, which keeps the table index valid.
  if (box < 1) box = 1;
  if (box > kBoxes) box = kBoxes;
  return kIntervals[box - 1];
}

void DrillRecord::Answer(int32_t hand, bool right) {
  DrillHandRecord& h = hands[static_cast<size_t>(hand)];
  // The clock moves before the due time is set. At clock 10 a right answer in box 1 gives clock
  // 11, box 2 and due 14; a wrong one gives box 1 and due 12, so one other answer has to come in
  // between.
  ++clock;
  h.present = true;
  if (right) {
    ++h.right;
    if (h.box < kBoxes) ++h.box;
  } else {
    ++h.wrong;
    h.box = 1;
  }
  h.due = clock + Interval(h.box);
}

std::optional<double> DrillRecord::WrongShare(int32_t hand) const {
  const DrillHandRecord& h = hands[static_cast<size_t>(hand)];
  // Widened before adding, so two large counts cannot overflow 32 bits.
  const int64_t answers = static_cast<int64_t>(h.right) + h.wrong;
  if (!h.present || answers == 0) return std::nullopt;
  return static_cast<double>(h.wrong) / static_cast<double>(answers);
}

std::string DrillRecord::Write() const {
  std::string text;
  text.reserve(64 + hands.size() * 36);
  text += kHeader;
  text += "\nclock ";
  text += std::to_string(clock);
  text += '\n';
  char hex[17];
  for (int row = 0; row < HandChart::kRows; ++row) {
    for (int column = 0; column < HandChart::kRows; ++column) {
      const DrillHandRecord& h = hands[static_cast<size_t>(HandChart::CellIndex(row, column))];
      // Hands without an entry are left out, and read back as not present.
      if (!h.present) continue;
      text += HandChart::HandAt(row, column);
      for (int64_t value : {int64_t{h.box}, int64_t{h.right}, int64_t{h.wrong}, h.due}) {
        text += ' ';
        text += std::to_string(value);
      }
      // Sixteen hex digits hold any 64-bit value, so the conversion cannot run out of room. It
      // writes no terminator, so the text is taken up to `end`.
      const auto [end, ec] = std::to_chars(hex, hex + 16, h.mix, 16);
      (void)ec;
      text += ' ';
      // Zeros fill the left side, because Parse insists on 16 digits: 2a is written as fourteen
      // zeros and 2a.
      text.append(16 - static_cast<size_t>(end - hex), '0');
      text.append(hex, end);
      text += '\n';
    }
  }
  return text;
}

std::optional<DrillRecord> DrillRecord::Parse(std::string_view text) {
  // Filled in step by step but handed out only at the end, so a failure halfway never yields a
  // partly read record.
  DrillRecord record;
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) return std::nullopt;  // every line ends with one
    lines.push_back(text.substr(start, newline - start));
    start = newline + 1;
  }
  if (lines.size() < 2 || lines[0] != kHeader) return std::nullopt;
  const std::vector<std::string_view> clockLine = Words(lines[1]);
  if (clockLine.size() != 2 || clockLine[0] != "clock" || !ParseNumber(clockLine[1], record.clock) ||
      record.clock < 0)
    return std::nullopt;
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string_view> words = Words(lines[i]);
    if (words.size() != 6) return std::nullopt;
    const int32_t index = HandIndex(words[0]);
    if (index < 0) return std::nullopt;
    DrillHandRecord& h = record.hands[static_cast<size_t>(index)];
    if (h.present) return std::nullopt;  // a hand listed twice
    if (!ParseNumber(words[1], h.box) || h.box < 1 || h.box > kBoxes) return std::nullopt;
    if (!ParseNumber(words[2], h.right) || h.right < 0) return std::nullopt;
    if (!ParseNumber(words[3], h.wrong) || h.wrong < 0) return std::nullopt;
    if (!ParseNumber(words[4], h.due) || h.due < 0) return std::nullopt;
    if (words[5].size() != 16 || !ParseNumber(words[5], h.mix, 16)) return std::nullopt;
    // Marks the hand as read, which is what the duplicate check above tests on a later line.
    h.present = true;
  }
  return record;
}
