// The manual page (packaging/rangebrush.1) says what `--help` and `range --help` say: every
// option, script command, range command and exit code the program lists is in the manual, and
// the manual lists no option or exit code the program does not know.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/RangeCommand.h"

namespace {

// The manual as text: roff's escapes for minus signs and fonts taken out.
std::string ManualText() {
  // A page that cannot be opened leaves the text empty rather than failing here; the option test
  // asserts on that before it compares anything.
  std::ifstream in(RB_MANUAL_PAGE);
  std::ostringstream text;
  text << in.rdbuf();
  // Roff writes an option as \-\-slot; it has to read --slot before the option patterns can find
  // it.
  std::string s = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
  return std::regex_replace(s, std::regex(R"(\\f[BIRP])"), "");
}

// The sections of the manual by their .SH heading.
std::map<std::string, std::string> Sections(const std::string& manual) {
  // Lines before the first heading are collected under the empty name.
  std::map<std::string, std::string> sections;
  std::string current;
  std::istringstream lines(manual);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH ", 0) == 0) {
      current = line.substr(4);
      // A heading of several words stands in quotes: "EXIT STATUS" is 13 characters with them, and
      // substr(1, 11) leaves the name the tests look up.
      if (current.size() > 1 && current.front() == '"') current = current.substr(1, current.size() - 2);
      continue;
    }
    // The text starts with the section's first line and no newline before it, so a pattern that
    // begins with \n matches from the second line on.
    sections[current] += line + "\n";
  }
  return sections;
}

// The distinct matches of a pattern, or of one of its groups; group 0 is the whole match. Being a
// set, it ignores repeats and order, so two texts can be compared by what they mention.
std::set<std::string> Matches(const std::string& text, const std::string& pattern, int group = 0) {
  std::set<std::string> found;
  // The iterator keeps a pointer to the regex, so it needs a named object that outlives the loop.
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.insert((*it)[group].str());
  return found;
}

// The script commands of --help: the first word of each "|"-separated piece of the lines
// under "Script commands".
std::set<std::string> ScriptCommands(const std::string& help) {
  std::set<std::string> commands;
  std::istringstream lines(help);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Script commands", 0) == 0) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.rfind("  ", 0) != 0) break;
    // A line such as "  wait N | tap X" gives wait and tap: the word must open the line or follow
    // a bar, so arguments are passed over.
    for (const std::string& word : Matches(line, R"((^|\|)\s*([a-z]+))", 2)) commands.insert(word);
  }
  return commands;
}

// Reads single digits followed by a space, after a colon, a comma or a line break: "Exit codes: 0
// success, 1 failure" gives 0 and 1. A help text without the phrase gives an empty set.
std::set<std::string> ExitCodes(const std::string& help) {
  const std::size_t at = help.find("Exit codes:");
  if (at == std::string::npos) return {};
  return Matches(help.substr(at), R"((^|[:,]\s*|\n)(\d) )", 2);
}

class ManualPageTest : public ::testing::Test {
 protected:
  const std::string help_ = CommandLine::HelpText();
  const std::string rangeHelp_ = RangeCommand::HelpText();
  const std::string manual_ = ManualText();
  // Built from manual_, so it must stay declared after it. It is not const because the tests use
  // operator[], which gives an empty text for a missing heading and so fails the search instead of
  // throwing.
  std::map<std::string, std::string> sections_ = Sections(manual_);
};

TEST_F(ManualPageTest, EveryOptionOfEitherHelpIsInTheManualAndNoOther) {
  ASSERT_FALSE(manual_.empty()) << "cannot read " << RB_MANUAL_PAGE;
  std::set<std::string> listed = Matches(help_, R"(--[a-z][a-z-]*)");
  const std::set<std::string> rangeOptions = Matches(rangeHelp_, R"(--[a-z][a-z-]*)");
  // A pattern that no longer matched would leave the loops below nothing to check, and they would
  // pass; one known option from each help rules that out.
  ASSERT_TRUE(listed.count("--data-dir") && rangeOptions.count("--slot")) << "the help texts changed shape";
  for (const std::string& option : listed)
    EXPECT_NE(sections_["OPTIONS"].find(option), std::string::npos) << option;
  for (const std::string& option : rangeOptions)
    EXPECT_NE(sections_["RANGE COMMANDS"].find(option), std::string::npos) << option;
  // Joined only after the first loop, as the range options are looked for in their own section and
  // not under OPTIONS.
  listed.insert(rangeOptions.begin(), rangeOptions.end());
  for (const std::string& option : Matches(manual_, R"(--[a-z][a-z-]*)"))
    EXPECT_TRUE(listed.count(option)) << option << " is in the manual but in neither --help";
}

TEST_F(ManualPageTest, EveryScriptCommandAndRangeCommandHasItsEntry) {
  const std::set<std::string> commands = ScriptCommands(help_);
  ASSERT_TRUE(commands.count("wait") && commands.count("quit")) << "the script block of --help changed shape";
  // The entry is a line with .B or .BI and the command; the space or line break after it keeps a
  // longer word from standing in for a shorter one.
  for (const std::string& command : commands)
    EXPECT_TRUE(std::regex_search(sections_["SCRIPT LANGUAGE"], std::regex("\n\\.BI? " + command + "( |\n)")))
        << "script command " << command;
  const std::set<std::string> subcommands = Matches(rangeHelp_, R"(\n  ([a-z]+)  )", 1);
  ASSERT_TRUE(subcommands.count("export") && subcommands.count("render")) << "range --help changed shape";
  for (const std::string& subcommand : subcommands)
    EXPECT_TRUE(
        std::regex_search(sections_["RANGE COMMANDS"], std::regex("\n\\.B range " + subcommand + "( |\n)")))
        << "range " << subcommand;
}

TEST_F(ManualPageTest, TheExitStatusSectionListsTheExitCodesOfBothHelps) {
  std::set<std::string> codes = ExitCodes(help_);
  const std::set<std::string> rangeCodes = ExitCodes(rangeHelp_);
  codes.insert(rangeCodes.begin(), rangeCodes.end());
  ASSERT_TRUE(codes.count("0") && codes.count("4")) << "the exit code sentences changed shape";
  // Equal sets check both directions at once. Each match takes the line breaks around its .B line,
  // so two entries need another line between them to be both counted.
  EXPECT_EQ(Matches(sections_["EXIT STATUS"], R"(\n\.B (\d+)\n)", 1), codes);
}

}  // namespace
