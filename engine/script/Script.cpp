/*
 * Turns the text of an input script into a list of commands, or into one error that carries the
 * line number and a message. Parse walks the text line by line, splits each line into tokens, and
 * picks a branch by the first token; the branch checks the arguments and sets the command's kind.
 * Paste is the exception, since it goes back to the raw line for its text. Targets and file names
 * are kept as written, so a script that parses can still name a node that does not exist.
 */
#include "engine/script/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/CharConv.h"
#include "engine/core/Result.h"
#include "engine/input/Key.h"

namespace engine {
namespace {

// About 193 days of frames at 60 a second, and 115 days of seconds.
constexpr double kMaxWaitFrames = 1e9;
constexpr double kMaxWaitSeconds = 1e7;

// A '#' starts a comment only at the front of a token: "tap 3,4 #go" gives two tokens, while "a#b"
// stays whole.
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> tokens;
  std::istringstream in{std::string(line)};
  for (std::string token; in >> token;) {
    if (token.front() == '#') break;
    tokens.push_back(token);
  }
  return tokens;
}

// The number must use up the whole text, so "3x" is refused instead of being read as 3.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The text of a paste line: everything after the command word, without the white space around
// it. '#' is text here, and \n, \t and \\ stand for a line break, a tab and a backslash.
Result<std::string> PasteText(std::string_view line) {
  // The first match is the command word itself, because Parse comes here only when the line's
  // first token is exactly "paste".
  const size_t word = line.find("paste");
  std::string_view rest = line.substr(word + 5);
  const size_t first = rest.find_first_not_of(" \t");
  rest = first == std::string_view::npos ? std::string_view{} : rest.substr(first);
  const size_t last = rest.find_last_not_of(" \t");
  // With no text after the command the result is an empty string, which counts as a valid paste.
  rest = rest.substr(0, last == std::string_view::npos ? 0 : last + 1);
  std::string text;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '\\') {
      text += rest[i];
      continue;
    }
    if (i + 1 == rest.size()) return Fail("paste text ends in a lone \\; write \\\\ for a backslash");
    const char next = rest[i + 1];
    if (next == 'n')
      text += '\n';
    else if (next == 't')
      text += '\t';
    else if (next == '\\')
      text += '\\';
    else
      return Fail("paste knows the escapes \\n, \\t and \\\\, not \"\\" + std::string(1, next) + "\"");
    // Steps over the escaped character, so in \\n the second backslash does not start another
    // escape.
    ++i;
  }
  return text;
}

}  // namespace

std::optional<Script> Script::Parse(std::string_view text, Error* error) {
  Script script;
  int lineNumber = 0;
  auto fail = [&](std::string message) -> std::optional<Script> {
    if (error) *error = Error{lineNumber, std::move(message)};
    return std::nullopt;
  };
  size_t start = 0;
  // A last line without a line break sets start to size + 1, which ends the loop; a final line
  // break only adds one empty line, skipped below.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // PasteText trims only spaces and tabs, so the '\r' of a CRLF file would otherwise end up in
    // the pasted text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto tokens = Tokens(line);
    if (tokens.empty()) continue;
    const std::string name = tokens[0];
    std::vector<std::string> args(tokens.begin() + 1, tokens.end());
    // Quit is only a placeholder here; every branch that accepts the line sets the kind.
    Command command{Kind::Quit, lineNumber, args};
    auto expectArgs = [&](size_t count, const char* usage) -> bool {
      if (args.size() == count) return true;
      fail(name + " takes " + usage);
      return false;
    };
    if (name == "wait") {
      if (!expectArgs(1, "one count of frames (wait 3) or of seconds (wait 0.5s)")) return std::nullopt;
      std::string_view amount = args[0];
      // A lone "s" is not taken as seconds; it reaches Number whole and is refused there.
      bool seconds = amount.size() > 1 && amount.back() == 's';
      if (seconds) amount.remove_suffix(1);
      auto value = Number(amount);
      // NaN needs its own test, since it compares false with every limit below.
      if (!value || std::isnan(*value) || *value < 0)
        return fail("wait needs a number of frames or seconds, not \"" + args[0] + "\"");
      // The limits keep every later sum and conversion exact, and a script that waits longer
      // than that is a typo, not a plan.
      if (!seconds && *value > kMaxWaitFrames)
        return fail("wait is at most " + std::to_string(int64_t(kMaxWaitFrames)) + " frames, not \"" +
                    args[0] + "\"");
      if (seconds && *value > kMaxWaitSeconds)
        return fail("wait is at most " + std::to_string(int64_t(kMaxWaitSeconds)) + " seconds, not \"" +
                    args[0] + "\"");
      if (!seconds && *value != std::floor(*value))
        return fail("wait counts whole frames; write \"" + args[0] + "s\" for seconds");
      command.kind = seconds ? Kind::WaitSeconds : Kind::WaitFrames;
      command.amount = *value;
    } else if (name == "press" || name == "move" || name == "tap") {
      if (!expectArgs(1, "one target")) return std::nullopt;
      command.kind = name == "press" ? Kind::Press : name == "move" ? Kind::Move : Kind::Tap;
    } else if (name == "drag") {
      if (args.size() < 2) return fail("drag takes two or more targets");
      command.kind = Kind::Drag;
    } else if (name == "release" || name == "quit") {
      if (!expectArgs(0, "no arguments")) return std::nullopt;
      command.kind = name == "release" ? Kind::Release : Kind::Quit;
    } else if (name == "key") {
      if (!expectArgs(1, "one key chord, such as ctrl+z or escape")) return std::nullopt;
      // Only the check matters here: the parsed chord is dropped and the command keeps its text.
      if (!KeyChord::Parse(args[0]))
        return fail("key needs a key chord such as ctrl+z, not \"" + args[0] + "\"");
      command.kind = Kind::Key;
    } else if (name == "paste") {
      auto pasted = PasteText(line);
      if (!pasted) return fail(pasted.error());
      // Replaces the tokens, which lose spacing and stop at '#': "paste a  #b" has the one
      // argument "a", but pastes "a  #b".
      command.args = {std::move(*pasted)};
      command.kind = Kind::Paste;
    } else if (name == "screenshot") {
      if (!expectArgs(1, "one file name")) return std::nullopt;
      command.kind = Kind::Screenshot;
    } else {
      return fail("unknown command \"" + name + "\"");
    }
    script.commands_.push_back(std::move(command));
  }
  return script;
}

}  // namespace engine
