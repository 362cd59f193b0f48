/*
 * Turns the argument list into options, or into one sentence about the first argument it cannot
 * take. Parse prints nothing and ends nothing; its result and its error text go to Answer, which
 * either prints and gives an exit code or lets the run go on. The range command also calls Parse
 * for its own --size, so a change to the size rules reaches both.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdio>

#include "app/AppVersion.h"
#include "range/QuotedText.h"

namespace {

// Screens larger than this are not real; the bound also keeps width × height × 4 far from
// overflowing when a surface is allocated.
constexpr int kMaxSide = 16384;

// Splits at the first 'x', so "1280x720x2" fails because the height's digits stop at the second
// one. A failed call may already have written a side: "800x0" leaves width at 800, which is
// harmless only because Parse then drops its options.
bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto parse = [](const char* begin, const char* end, int& out) {
    // from_chars skips no spaces and takes no plus sign; the check that it reached the end refuses
    // "720p", and a number too big for int comes back as an error.
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end && out > 0 && out <= kMaxSide;
  };
  return parse(text.data(), text.data() + x, width) &&
         parse(text.data() + x + 1, text.data() + text.size(), height);
}

}  // namespace

// The defaults and the list of options are typed out here, apart from the struct's initial values
// and kUsage, so a change to either must be repeated in this text.
const char* CommandLine::HelpText() {
  return "Range Brush: draw poker pre-flop ranges.\n"
         "\n"
         "usage: rangebrush [--data-dir DIR] [--size WxH] [--headless] [--script FILE] [--fixed-step]\n"
         "                  [--seed N]\n"
         "       rangebrush range export|import|stats|render ...   (see rangebrush range --help)\n"
         "\n"
         "  --data-dir DIR  keep prefs.sqlite3 in DIR (default: $XDG_DATA_HOME/rangebrush,\n"
         "                  or ~/.local/share/rangebrush)\n"
         "  --size WxH      window or headless screen size in pixels (default 1280x720)\n"
         "  --headless      no window: draw offscreen with the software renderer\n"
         "  --script FILE   play an input script, then exit (0 on success; a failed step prints\n"
         "                  script:LINE: message and exits 1)\n"
         "  --fixed-step    advance exactly 1/60 s per frame and run frames back to back\n"
         "  --seed N        deal the drill's hands from seed N (0 to 2^64 - 1), so a run repeats\n"
         "  --help          show this text\n"
         "  --version       print the version\n"
         "\n"
         "Script commands, one a line ('#' starts a comment):\n"
         "  wait N | wait Ns   press T | move T | release | tap T | drag T T...\n"
         "  key CHORD (ctrl+z, ctrl+shift+z, 1, escape, d, r) | paste TEXT | screenshot FILE.png | quit\n"
         "T is x,y in design units (origin at the centre, y up) or a node path suffix; paste\n"
         "puts TEXT on the clipboard and presses the paste chord.\n"
         "\n"
         "Exit codes: 0 success, 1 runtime failure, 2 bad command line.\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
  CommandLine options;
  auto fail = [error](std::string message) -> std::optional<CommandLine> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the value and moves the loop past it, whatever it looks like:
    // "--script --headless" names a file called "--headless". An empty value counts as missing.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      out = args[++i];
      return true;
    };
    // Parsing goes on after --help or --version, so a bad argument later in the line still fails
    // the whole command. An option given twice keeps its last value.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fixed-step") {
      options.fixedStep = true;
    } else if (arg == "--data-dir") {
      if (!value(options.dataDir)) return fail("--data-dir needs a folder");
    } else if (arg == "--script") {
      if (!value(options.scriptFile)) return fail("--script needs a file");
    } else if (arg == "--seed") {
      std::string text;
      if (!value(text)) return fail("--seed needs a number");
      uint64_t seed = 0;
      // Reading into an unsigned type makes "-1" an error instead of wrapping it round, and
      // 18446744073709551616 is out of range.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      if (ec != std::errc() || end != text.data() + text.size())
        return fail("--seed needs a whole number from 0 to 18446744073709551615, not " +
                    QuotedText::Quoted(text));
      // Set only after a good parse, so seed 0 stays distinct from no seed.
      options.seed = seed;
    } else if (arg == "--size") {
      std::string size;
      if (!value(size)) return fail("--size needs WxH, such as 1280x720");
      if (!ParseSize(size, options.width, options.height))
        return fail("--size needs WxH with sides from 1 to " + std::to_string(kMaxSide) + ", not " +
                    QuotedText::Quoted(size));
    } else {
      // An argument is quoted short and with control bytes escaped, however long or odd it is.
      return fail("unknown argument " + QuotedText::Quoted(arg));
    }
  }
  return options;
}

// The failure case comes first because the later checks read through the optional. With both
// --help and --version, help wins.
std::optional<int> CommandLine::Answer(const std::optional<CommandLine>& options, const std::string& error) {
  if (!options) {
    std::fprintf(stderr, "rangebrush: %s\n%s\n", error.c_str(), kUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(HelpText(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("%s\n", AppVersion::Line());
    return 0;
  }
  return std::nullopt;
}
