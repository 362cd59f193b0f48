#include "app/RangeCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>

#include "app/CommandLine.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/QuotedText.h"
#include "range/RangeJson.h"
#include "range/RangeStats.h"
#include "range/RangeText.h"
#include "range/SlotText.h"
#include "range/UserData.h"
#include "range/equity/EquityMatrix.h"
#include "range/equity/EquityTable.h"
#include "range/equity/RangeEquity.h"

namespace {

constexpr int kSlots = 4;

struct Options {
  std::string subcommand;
  int slot = 0;
  std::string dataDir;
  std::string action;  // "Raise", "Call", "Fold" or (equity only) "Played"; empty: all three
  bool compact = false;
  std::optional<std::string> raise;
  std::optional<std::string> call;
  std::optional<std::string> outOfRange;
  bool fromInput = false;  // "-": the texts come from standard input
  std::string file;
  int width = 1280;
  int height = 720;
  // equity: the hero is --slot (with --action) or --text, the villain --vs (with --vs-action) or
  // --vs-text.
  std::optional<std::string> text;
  int vsSlot = 0;
  std::string vsAction;
  std::optional<std::string> vsText;
  bool hands = false;
};

constexpr std::string_view kPlayed = "Played";

// "raise", "call", "fold" or "played" to the action's name; empty for any other word.
std::string ActionNamed(const std::string& word) {
  for (std::string_view action : {HandChart::kRaise, HandChart::kCall, HandChart::kFold, kPlayed}) {
    std::string lower(action);
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    if (word == lower) return std::string(action);
  }
  return "";
}

// The options after the subcommand, in any order; what each subcommand takes is checked after.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
  Options options;
  auto isSubcommand = [](const std::string& arg) {
    return arg == "export" || arg == "import" || arg == "stats" || arg == "render" || arg == "equity";
  };
  std::vector<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = QuotedText::Of(arg) + " needs " + what;
        return std::nullopt;
      }
      return args[++i];
    };
    if (arg.starts_with("--")) {
      if (std::find(seen.begin(), seen.end(), arg) != seen.end()) {
        error = QuotedText::Of(arg) + " is given twice";
        return std::nullopt;
      }
      seen.push_back(arg);
    }
    if (arg == "--slot" || arg == "--vs") {
      const auto text = value("a slot number from 1 to 4");
      if (!text) return std::nullopt;
      int& slot = arg == "--slot" ? options.slot : options.vsSlot;
      const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), slot);
      if (ec != std::errc() || end != text->data() + text->size() || slot < 1 || slot > kSlots) {
        error = arg + " needs a slot number from 1 to 4, not " + QuotedText::Quoted(*text);
        return std::nullopt;
      }
    } else if (arg == "--text" || arg == "--vs-text") {
      const auto text = value("a range text");
      if (!text) return std::nullopt;
      (arg == "--text" ? options.text : options.vsText) = *text;
    } else if (arg == "--vs-action") {
      const auto text = value("raise, call, fold or played");
      if (!text) return std::nullopt;
      options.vsAction = ActionNamed(*text);
      if (options.vsAction.empty()) {
        error = "--vs-action needs raise, call, fold or played, not " + QuotedText::Quoted(*text);
        return std::nullopt;
      }
    } else if (arg == "--hands") {
      options.hands = true;
    } else if (arg == "--data-dir") {
      const auto text = value("a folder");
      if (!text || text->empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      options.dataDir = *text;
    } else if (arg == "--action") {
      const auto text = value("raise, call or fold");
      if (!text) return std::nullopt;
      // Played (Raise + Call) is a range only equity weighs (checked below, once the subcommand is
      // known); export writes one action's text.
      options.action = ActionNamed(*text);
      if (options.action.empty()) {
        error =
            std::string(options.subcommand == "equity" ? "--action needs raise, call, fold or played, not "
                                                       : "--action needs raise, call or fold, not ") +
            QuotedText::Quoted(*text);
        return std::nullopt;
      }
    } else if (arg == "--compact") {
      options.compact = true;
    } else if (arg == "--raise" || arg == "--call" || arg == "--out-of-range") {
      const auto text = value("a range text (it may be empty: \"\")");
      if (!text) return std::nullopt;
      (arg == "--raise" ? options.raise : arg == "--call" ? options.call : options.outOfRange) = *text;
    } else if (arg == "--size") {
      const auto text = value("WxH, such as 1280x720");
      if (!text) return std::nullopt;
      // The app's own reading of --size, so both take the same sizes.
      const auto size = CommandLine::Parse({"--size", *text}, &error);
      if (!size) return std::nullopt;
      options.width = size->width;
      options.height = size->height;
    } else if (arg == "-") {
      options.fromInput = true;
    } else if (arg.starts_with("-")) {
      error = "unknown option " + QuotedText::Quoted(arg);
      return std::nullopt;
    } else if (options.subcommand.empty()) {
      // The first word names the subcommand, wherever the options around it stand.
      if (!isSubcommand(arg)) {
        error = "unknown range command " + QuotedText::Quoted(arg);
        return std::nullopt;
      }
      options.subcommand = arg;
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      error = "unexpected argument " + QuotedText::Quoted(arg);
      return std::nullopt;
    }
  }

  if (options.subcommand.empty()) {
    error = "range needs export, import, stats, render or equity";
    return std::nullopt;
  }
  const bool exporting = options.subcommand == "export", importing = options.subcommand == "import",
             rendering = options.subcommand == "render", equity = options.subcommand == "equity";
  if (options.action == kPlayed && !equity) error = "--action needs raise, call or fold, not \"played\"";
  if (!equity && options.slot == 0) error = options.subcommand + " needs --slot N";
  if (!exporting && (options.compact || (!options.action.empty() && !equity)))
    error = "--action and --compact belong to export";
  if (!equity &&
      (options.text || options.vsSlot != 0 || options.vsText || !options.vsAction.empty() || options.hands))
    error = "--text, --vs, --vs-text, --vs-action and --hands belong to equity";
  if (equity) {
    if (options.slot == 0 && !options.text) error = "equity needs the hero's range: --slot N or --text TEXT";
    if (options.slot != 0 && options.text)
      error = "equity takes the hero's range from --slot or --text, not both";
    if (options.text && !options.action.empty()) error = "--action belongs to --slot";
    if (options.vsSlot == 0 && !options.vsText)
      error = "equity needs the villain's range: --vs M or --vs-text TEXT";
    if (options.vsSlot != 0 && options.vsText)
      error = "equity takes the villain's range from --vs or --vs-text, not both";
    if (options.vsText && !options.vsAction.empty()) error = "--vs-action belongs to --vs";
  }
  if (!importing && (options.raise || options.call || options.outOfRange || options.fromInput))
    error = "--raise, --call, --out-of-range and - belong to import";
  if (importing && options.fromInput && (options.raise || options.call))
    error = "import reads its texts either from --raise and --call or from standard input (-), not both";
  if (!rendering && (!options.file.empty() || std::find(seen.begin(), seen.end(), "--size") != seen.end()))
    error = options.file.empty() ? "--size belongs to render"
                                 : "unexpected argument " + QuotedText::Quoted(options.file);
  if (rendering && options.file.empty()) error = "render needs the FILE.png to write";
  if (!error.empty()) return std::nullopt;
  return options;
}

// The data folder's store, opened the way the app opens it, and only to read for the
// subcommands that read (they change nothing in the file). A folder that holds no store yet has
// nothing stored: the reading subcommands then use an empty store instead of creating one.
struct OpenedStore {
  // Null when the store could not be opened; only then do the code and the error below count.
  std::unique_ptr<engine::KeyValueStore> store;
  int code = RangeCommand::kExitOk;
  std::string error;
};

OpenedStore OpenStore(const std::filesystem::path& dataDir, bool forWriting) {
  OpenedStore opened;
  std::error_code ignored;
  if (!forWriting && !std::filesystem::exists(dataDir / engine::SqliteKeyValueStore::kFileName, ignored)) {
    opened.store = std::make_unique<engine::MemoryKeyValueStore>();
    return opened;
  }
  auto store =
      engine::SqliteKeyValueStore::Open(dataDir, forWriting ? engine::SqliteKeyValueStore::Access::kReadWrite
                                                            : engine::SqliteKeyValueStore::Access::kRead);
  if (store) {
    opened.store = std::move(*store);
  } else if (store.errorKind() == engine::ErrorKind::kInUse) {
    opened.code = RangeCommand::kExitInUse;
    opened.error =
        "the data folder " + dataDir.string() + " is in use by a running Range Brush; close it and try again";
  } else {
    opened.code = RangeCommand::kExitFailed;
    opened.error = store.error();
  }
  return opened;
}

// The slot as the editor would show it: a slot never saved, or one whose range cannot be read,
// shows every combo folding (the editor resets such a slot; here nothing is written).
struct Slot {
  RangeParams range;
  OutOfRangeMap flags;
  // Set when marks are stored but could not be loaded. The flags then hold defaults that must not
  // be written over the stored text, and Import checks this before saving.
  bool flagsUnreadable = false;
};

Slot ReadSlot(engine::KeyValueStore& store, int slot, std::ostream& err) {
  Slot shown;
  std::optional<RangeParams> range = UserData::LoadRangeData(store, slot);
  if (!range && !store.GetString(UserData::RangeKey(slot), "").empty())
    err << "rangebrush: slot " << slot
        << " holds a range that cannot be read; it shows as every combo folding\n";
  shown.range = RangeText::OntoChart(std::move(range).value_or(RangeParams()));
  const std::optional<OutOfRangeMap> flags = UserData::LoadOutOfRangeData(store, slot);
  shown.flagsUnreadable = !flags && !store.GetString(UserData::OutOfRangeKey(slot), "").empty();
  shown.flags = RangeText::OntoChart(flags.value_or(OutOfRangeMap()));
  return shown;
}

void Export(const Slot& slot, const Options& options, std::ostream& out) {
  const RangeText::Form form = options.compact ? RangeText::Form::kCompact : RangeText::Form::kPerHand;
  if (options.action.empty()) {
    out << SlotText::Write(slot.range, slot.flags, form);
  } else {
    out << RangeText::Export(slot.range, options.action, form) << "\n";
  }
}

void Stats(const Slot& slot, std::ostream& out) { out << RangeStats::Report(slot.range, slot.flags); }

// What an import writes, made from the texts before the store is opened: reading standard input
// first lets the command that feeds it (often `range export` on the same folder) finish and let
// go of the folder.
struct Prepared {
  RangeParams range;
  std::optional<OutOfRangeMap> flags;  // nothing: keep the stored marks
};

std::optional<Prepared> PrepareImport(const Options& options, std::istream& in, std::ostream& err) {
  const auto refuse = [&](const std::string& why) {
    err << "rangebrush: " << why << "; slot " << options.slot << " is unchanged\n";
    return std::nullopt;
  };
  Prepared prepared;
  if (options.fromInput) {
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty input is far more often a command before it that failed than a wish to fold
    // every combo, which `import --slot N` without texts says plainly; SlotText refuses it, and
    // a text with no Raise or Call line, as the editor's paste does.
    RangeTextResult<SlotText::Contents> read = SlotText::Read(text);
    if (!read) return refuse("standard input: " + read.error.Message());
    prepared.range = std::move(read->range);
    prepared.flags = std::move(read->flags);
  } else {
    RangeTextResult<RangeParams> range =
        RangeText::BuildRange(options.raise.value_or(""), options.call.value_or(""));
    if (!range) return refuse(range.error.Message());
    prepared.range = std::move(*range.value);
  }
  // Marks given on the command line are the ones asked for, over a marks line of the input.
  if (options.outOfRange) {
    RangeTextResult<OutOfRangeMap> marks = RangeText::BuildOutOfRange(*options.outOfRange);
    if (!marks) {
      marks.error.action = "Out-of-range";
      return refuse(marks.error.Message());
    }
    prepared.flags = std::move(marks.value);
  }
  return prepared;
}

// Saves the prepared range with one of three sets of marks: those from the command line, those
// already in the slot, or none when the stored ones cannot be read. Success prints a summary to
// out, and failure returns the code that fits the store's error.
int Import(engine::KeyValueStore& store, const Options& options, const Prepared& prepared, std::ostream& out,
           std::ostream& err) {
  const RangeParams& range = prepared.range;
  std::optional<OutOfRangeMap> flags = prepared.flags;
  engine::Result<void> saved;
  // SaveRangeData takes the range and the marks together, so without new marks the stored ones are
  // read first and written back with the range.
  if (!flags) {
    const Slot slot = ReadSlot(store, options.slot, err);
    flags = slot.flags;
    // Flags that cannot be read stay as they are stored, for the editor to keep when it next
    // loads the slot; only the range is written then.
    if (slot.flagsUnreadable) {
      err << "rangebrush: the out-of-range marks of slot " << options.slot
          << " cannot be read and are left as they are\n";
      // With the marks cleared, the joint save below is skipped and saved keeps the result of the
      // single write that follows.
      flags.reset();
      saved = store.SetString(UserData::RangeKey(options.slot), RangeJson::WriteRange(range));
    }
  }
  if (flags) saved = UserData::SaveRangeData(store, options.slot, range, *flags);
  if (!saved) {
    err << "rangebrush: slot " << options.slot
        << " could not be written, and holds what it held: " << saved.error() << "\n";
    // The store can turn out to be in use at the write as well as at opening, and both give the
    // same exit code.
    return saved.errorKind() == engine::ErrorKind::kInUse ? RangeCommand::kExitInUse
                                                          : RangeCommand::kExitFailed;
  }
  // Printed only after the save succeeded; the totals come from the range in memory, not from
  // reading the slot again.
  out << "Slot " << options.slot << ": Raise "
      << RangeStats::Combos(RangeText::WeightedCombos(range, HandChart::kRaise)) << " combos, Call "
      << RangeStats::Combos(RangeText::WeightedCombos(range, HandChart::kCall)) << " combos\n";
  return RangeCommand::kExitOk;
}

// The slots and the language in memory, for render: nothing the editor does there reaches the
// store.
std::unique_ptr<engine::KeyValueStore> CopySlots(engine::KeyValueStore& stored) {
  auto copy = std::make_unique<engine::MemoryKeyValueStore>();
  // A setting that the drawn editor should take from the user's store has to be listed here, or
  // the copy will lack it.
  std::vector<std::string> keys = {"LocalizeSetting"};
  for (int slot = 1; slot <= kSlots; ++slot) {
    keys.push_back(UserData::RangeKey(slot));
    keys.push_back(UserData::OutOfRangeKey(slot));
  }
  // Keys that are not stored are skipped, so they are absent from the copy too instead of holding
  // an empty text.
  for (const std::string& key : keys) {
    // Memory takes every write.
    if (stored.HasKey(key)) static_cast<void>(copy->SetString(key, stored.GetString(key, "")));
  }
  return copy;
}

// "27.53": a share as a percentage with two decimals, half up. The figure is the exact value to
// double precision; the tiny allowance keeps a value that is exactly on a half from rounding down
// through the last bit.
std::string EquityPercent(double share) {
  const double hundredths = std::floor(share * 10000.0 + 0.5 + 1e-7);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", hundredths / 100.0);
  return buffer;
}

// One side's weights: a slot's action (Played adds Raise and Call) or a text.
std::optional<ComboWeights> SideWeights(const std::optional<std::string>& text, const char* option,
                                        const Slot* slot, const std::string& action, std::ostream& err) {
  if (text) {
    const RangeTextResult<ComboWeights> weights = RangeText::Import(*text);
    if (!weights) {
      err << "rangebrush: " << option << ": " << weights.error.Message() << "\n";
      return std::nullopt;
    }
    return *weights;
  }
  const std::string named = action.empty() ? std::string(HandChart::kRaise) : action;
  if (named != kPlayed) return RangeText::WeightsOf(slot->range, named);
  ComboWeights played = RangeText::WeightsOf(slot->range, HandChart::kRaise);
  const ComboWeights call = RangeText::WeightsOf(slot->range, HandChart::kCall);
  for (size_t i = 0; i < played.size(); ++i) played[i] += call[i];
  return played;
}

int Equity(const Options& options, const Slot* hero, const Slot* villain, std::ostream& out,
           std::ostream& err) {
  const std::optional<ComboWeights> heroWeights =
      SideWeights(options.text, "--text", hero, options.action, err);
  if (!heroWeights) return RangeCommand::kExitBadText;
  const std::optional<ComboWeights> villainWeights =
      SideWeights(options.vsText, "--vs-text", villain, options.vsAction, err);
  if (!villainWeights) return RangeCommand::kExitBadText;
  auto empty = [](const ComboWeights& w) {
    return std::all_of(w.begin(), w.end(), [](float x) { return !(x > 0); });
  };
  if (empty(*heroWeights) || empty(*villainWeights)) {
    err << "rangebrush: no pair of combos to weigh: the " << (empty(*heroWeights) ? "hero's" : "villain's")
        << " range is empty\n";
    return RangeCommand::kExitBadText;
  }
  std::string error;
  // The resource folder is found the way the app finds it.
  const auto matrix = EquityMatrix::Load(
      (engine::ResourceFolder::Find() / std::string(EquityTable::kResourcePath)).string(), error);
  if (!matrix) {
    err << "rangebrush: " << error << "\n";
    return RangeCommand::kExitFailed;
  }
  RangeEquity equity(matrix);
  equity.SetVillain(*villainWeights);
  const std::optional<double> figure = equity.Of(*heroWeights).Equity();
  if (!figure) {
    err << "rangebrush: no pair of combos to weigh: every combo of one range shares a card with every combo "
           "of "
           "the other\n";
    return RangeCommand::kExitBadText;
  }
  out << "Equity: " << EquityPercent(*figure) << " %\n";
  if (options.hands) {
    const auto hands = equity.PerHand(*heroWeights);
    for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
      const size_t first = static_cast<size_t>(RangeText::FirstCombo(cell));
      const size_t count = static_cast<size_t>(
          HandChart::ComboCount(HandChart::HandType(HandChart::HandAt(cell / 13, cell % 13))));
      if (std::none_of(heroWeights->begin() + static_cast<std::ptrdiff_t>(first),
                       heroWeights->begin() + static_cast<std::ptrdiff_t>(first + count),
                       [](float x) { return x > 0; }))
        continue;
      const auto& hand = hands[static_cast<size_t>(cell)];
      out << HandChart::HandAt(cell / 13, cell % 13) << " " << (hand ? EquityPercent(*hand) + " %" : "\u2014")
          << "\n";
    }
  }
  return RangeCommand::kExitOk;
}

}  // namespace

const char* RangeCommand::HelpText() {
  return "usage: rangebrush range export --slot N [--action raise|call|fold] [--compact] [--data-dir DIR]\n"
         "       rangebrush range import --slot N [--raise TEXT] [--call TEXT] [--out-of-range TEXT] [-]\n"
         "                               [--data-dir DIR]\n"
         "       rangebrush range stats --slot N [--data-dir DIR]\n"
         "       rangebrush range render --slot N FILE.png [--size WxH] [--data-dir DIR]\n"
         "       rangebrush range equity (--slot N [--action raise|call|fold|played] | --text TEXT)\n"
         "                               (--vs M [--vs-action raise|call|fold|played] | --vs-text TEXT)\n"
         "                               [--hands] [--data-dir DIR]\n"
         "\n"
         "The range slots 1 to 4 of the app's data folder, as range texts such as\n"
         "AA,KK:0.5,A2s+,99-66,T9s-65s,AsKs:0.25 (options in any order).\n"
         "\n"
         "  export  print the slot's Raise, Call and Fold texts, one line each (\"Raise: ...\"), and\n"
         "          when hands are marked out of range a fourth line \"Out of range: ...\"; with\n"
         "          --action, only that action's bare text; --compact folds runs (QQ+, A2s+)\n"
         "  import  set the slot from a Raise text and a Call text (each empty when left out);\n"
         "          every combo folds what they leave: Fold = 1 - Raise - Call. With -, the lines\n"
         "          come from standard input as export writes them (or one plain line, read as\n"
         "          Raise); a Fold line must agree with Raise and Call, and a text with no Raise\n"
         "          or Call line is refused. Marks come from --out-of-range TEXT (the hands of\n"
         "          that text out of range, every other hand in range) or from an \"Out of range:\"\n"
         "          line; without either the marks stay as they are. Weights are kept to four\n"
         "          decimals. Nothing is written when a text has an error. Refused while the app\n"
         "          runs on the data folder.\n"
         "  stats   per action its weighted combos and share of all 1,326 combos, then how many\n"
         "          hands are played (any Raise or Call) and how many are in range; when hands\n"
         "          are marked, the shares of the combos still in range\n"
         "  render  draw the editor showing the slot, as the app draws it, into FILE.png at the\n"
         "          given screen size (default 1280x720); the slots are not changed\n"
         "  equity  the exact all-in pre-flop equity of the hero's range against the villain's,\n"
         "          each combo at its weight, over every board (\"Equity: 27.53 %\"). A range is a\n"
         "          slot's action (raise when left out; played is raise + call) or a text. With\n"
         "          --hands, then one line per hand of the hero's range with any weight, in chart\n"
         "          order (\"AKs 46.05 %\")\n"
         "\n"
         "Exit codes: 0 success, 1 the store or a file could not be read or written, 2 bad\n"
         "command line, 3 the data folder is in use by a running Range Brush, 4 a range text\n"
         "has an error (the message quotes the item and its position), a combo's Raise and\n"
         "Call add up to more than 1, or a Fold line disagrees with them.\n";
}

bool RangeCommand::Draws(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<Options> options = Parse(args, error);
  return options && options->subcommand == "render";
}

int RangeCommand::Run(const std::vector<std::string>& args, const std::filesystem::path& defaultDataDir,
                      std::istream& in, std::ostream& out, std::ostream& err, DrawFunction draw) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << HelpText();
    return kExitOk;
  }
  std::string error;
  const std::optional<Options> options = Parse(args, error);
  if (!options) {
    err << "rangebrush: " << error << "\n" << kUsage << "\n";
    return kExitUsage;
  }
  std::optional<Prepared> prepared;
  if (options->subcommand == "import") {
    prepared = PrepareImport(*options, in, err);
    if (!prepared) return kExitBadText;
  }
  const std::filesystem::path dataDir =
      options->dataDir.empty() ? defaultDataDir : std::filesystem::path(options->dataDir);
  if (options->subcommand == "equity") {
    // Only a side given by slot reads the store, and the folder is let go of before the sums.
    std::optional<Slot> hero, villain;
    if (options->slot != 0 || options->vsSlot != 0) {
      OpenedStore opened = OpenStore(dataDir, false);
      if (!opened.store) {
        err << "rangebrush: " << opened.error << "\n";
        return opened.code;
      }
      if (options->slot != 0) hero = ReadSlot(*opened.store, options->slot, err);
      if (options->vsSlot != 0) villain = ReadSlot(*opened.store, options->vsSlot, err);
    }
    return Equity(*options, hero ? &*hero : nullptr, villain ? &*villain : nullptr, out, err);
  }
  OpenedStore opened = OpenStore(dataDir, options->subcommand == "import");
  if (!opened.store) {
    err << "rangebrush: " << opened.error << "\n";
    return opened.code;
  }
  // The reading subcommands let go of the folder before they print or draw anything, so that a
  // command reading their output may open it at once.
  if (options->subcommand == "render") {
    std::unique_ptr<engine::KeyValueStore> slots = CopySlots(*opened.store);
    opened.store.reset();
    if (!draw) {
      err << "rangebrush: this program cannot draw the chart\n";
      return kExitFailed;
    }
    return draw(
        std::move(slots),
        {.slot = options->slot, .file = options->file, .width = options->width, .height = options->height},
        err);
  }
  if (options->subcommand != "import") {
    const Slot slot = ReadSlot(*opened.store, options->slot, err);
    opened.store.reset();
    if (options->subcommand == "export") Export(slot, *options, out);
    if (options->subcommand == "stats") Stats(slot, out);
    return kExitOk;
  }
  return Import(*opened.store, *options, *prepared, out, err);
}
