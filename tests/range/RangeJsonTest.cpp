/*
 * Checks the text form of a hand range (hand, combo, action mix) and of the out-of-range flags,
 * written, read back and refused when malformed. The maps list their keys in the order they were
 * first set, and that order shows in the text, so many expectations compare order as well as
 * content. Where a number takes a shortcut, the standard library's conversion serves as the
 * reference and floats are compared bit for bit. The parsers return an optional that is empty on a
 * refusal, which is why ASSERT_TRUE usually stands before the first dereference.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "range/HandChart.h"
#include "range/RangeJson.h"

namespace {

// AppendNumber adds to the end of the caller's string, so starting from an empty one leaves just
// the number's own text.
std::string Number(float value) {
  std::string out;
  RangeJson::AppendNumber(out, value);
  return out;
}

// The surrounding quotes come from AppendString itself, so expected texts must include them.
std::string Quoted(std::string_view text) {
  std::string out;
  RangeJson::AppendString(out, text);
  return out;
}

// Returns the keys in iteration order, so comparing two results checks order as well as
// membership. It suits maps with text keys; a std::string cannot be built from an integer combo
// key, so combo order is checked by hand elsewhere.
std::vector<std::string> Keys(const auto& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.emplace_back(entry.first);
  return keys;
}

// Pins the exact text, byte for byte: no whitespace, combo numbers as quoted keys, and keys in the
// order the maps hold them.
TEST(RangeJsonTest, WritesTheDocumentedExamples) {
  RangeParams range;
  range["AKs"][0] = ActionMix{{"Fold", 0.25f}, {"Call", 0.25f}, {"Raise", 0.5f}};
  EXPECT_EQ(RangeJson::WriteRange(range), R"({"AKs":{"0":{"Fold":0.25,"Call":0.25,"Raise":0.5}}})");
  EXPECT_EQ(RangeJson::WriteOutOfRange(OutOfRangeMap{{"AKs", false}}), R"({"AKs":false})");

  // A painted cell's mix keeps the fresh order Fold, Call, Raise whatever was set last.
  ActionMix painted = HandChart::FreshMix();
  // The fresh mix already holds the three actions, so these assignments change values in place.
  // Setting them in the reverse order shows that assigning to a key that exists does not move it.
  painted["Raise"] = 0.75f;
  painted["Call"] = 0.0f;
  painted["Fold"] = 0.25f;
  RangeParams one;
  one["AA"][0] = painted;
  EXPECT_EQ(RangeJson::WriteRange(one), R"({"AA":{"0":{"Fold":0.25,"Call":0,"Raise":0.75}}})");
  // A mix made in another order is written in its own order.
  one["AA"][0] = HandChart::ToolStartMix();
  EXPECT_EQ(RangeJson::WriteRange(one), R"({"AA":{"0":{"Raise":1,"Call":0,"Fold":0}}})");

  // An empty map must still give an object: the parsers refuse an empty text, so writing nothing
  // here would make an empty range unreadable.
  EXPECT_EQ(RangeJson::WriteRange(RangeParams()), "{}");
  EXPECT_EQ(RangeJson::WriteOutOfRange(OutOfRangeMap()), "{}");
}

TEST(RangeJsonTest, FreshRangeHasTheKnownSizesAndReadsBackInChartOrder) {
  const RangeParams range = HandChart::FreshRange();
  OutOfRangeMap flags = HandChart::FreshOutOfRange();
  // One flag differs from the fresh state, so a reader that merely handed back the defaults would
  // fail the comparison below.
  flags["AKo"] = true;
  const std::string rangeText = RangeJson::WriteRange(range);
  const std::string flagsText = RangeJson::WriteOutOfRange(flags);
  // The size follows from 13 pairs of 6 combos, 78 suited hands of 4 and 78 offsuit hands of 12,
  // with combos numbered from 0. A fresh mix takes 29 characters, so with keys and commas the
  // hands take 211, 144 and 418 each: 2743 + 11232 + 32604 = 46579, plus two braces, less the last
  // comma.
  EXPECT_EQ(rangeText.size(), 46580u);
  // With all flags false, a pair such as "AA":false, takes 11 characters and any other hand 12: 13
  // * 11 + 156 * 12 = 2015, plus two braces, less the last comma, is 2016.
  EXPECT_EQ(flagsText.size(), 2016u - 1u);  // "true" is one character shorter than "false"
  EXPECT_EQ(RangeJson::WriteOutOfRange(HandChart::FreshOutOfRange()).size(), 2016u);
  EXPECT_EQ(rangeText.substr(0, 50), R"({"AA":{"0":{"Fold":1,"Call":0,"Raise":0},"1":{"Fol)");
  EXPECT_EQ(flagsText.substr(0, 32), R"({"AA":false,"AKs":false,"AQs":fa)");

  const auto loaded = RangeJson::ParseRange(rangeText);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, range);
  const auto loadedFlags = RangeJson::ParseOutOfRange(flagsText);
  ASSERT_TRUE(loadedFlags);
  EXPECT_EQ(*loadedFlags, flags);
  // The two documents are compared with each other here: range and flags must list the same hands
  // in the same order.
  EXPECT_EQ(Keys(*loaded), Keys(flags));
}

TEST(RangeJsonTest, NumbersAreShortestPlainDecimalsThatReadBackExactly) {
  struct Case {
    float value;
    const char* text;
  };
  // The extremes show what plain decimal costs: 1e-45 needs 45 places, and 3e38 is written with 39
  // digits that are not just a 3 padded with zeros. Negative zero keeps its sign.
  for (const Case& c : std::vector<Case>{{0.0f, "0"},
                                         {-0.0f, "-0"},
                                         {1.0f, "1"},
                                         {0.25f, "0.25"},
                                         {0.5f, "0.5"},
                                         {0.75f, "0.75"},
                                         {0.1f, "0.1"},
                                         {-2.5f, "-2.5"},
                                         {16777216.0f, "16777216"},
                                         {1e-7f, "0.0000001"},
                                         {3e38f, "300000000549775575777803994281145270272"},
                                         {1e-45f, "0.000000000000000000000000000000000000000000001"}}) {
    EXPECT_EQ(Number(c.value), c.text);
  }
  for (float value : {FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 0.1f, 1.0f / 3.0f, 123456.789f, 7e-30f}) {
    const std::string text = Number(value);
    // A plus sign could only come from an exponent such as e+38, so this one search rules out
    // scientific notation.
    EXPECT_EQ(text.find_first_of("eE+"), std::string::npos) << text;
    const auto back = RangeJson::ParseFloat(text);
    ASSERT_TRUE(back) << text;
    // Bits are compared because == takes 0 and -0 as equal, which would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(value)) << text;
  }
}

TEST(RangeJsonTest, StepValuesAreWrittenAsTheGeneralConversionWouldWriteThem) {
  // Values in steps of 1/256 between 0 and 1 take a shortcut; it must agree with the shortest
  // fixed form for every one of them, and the values around them take the general path.
  for (int step = 0; step <= 256; ++step) {
    // Each step is paired with the next float above it, which is no longer a multiple of 1/256.
    // Step 64 gives 0.25 and then 0.25000003; step 0 gives 0 and then the smallest subnormal,
    // about 1e-45.
    for (float value :
         {static_cast<float>(step) / 256.0f, std::nextafter(static_cast<float>(step) / 256.0f, 2.0f)}) {
      // The longest text here is that smallest subnormal: "0." and 45 places, 47 characters, so 64
      // are enough.
      char reference[64];
      const auto end =
          std::to_chars(reference, reference + sizeof reference, value, std::chars_format::fixed).ptr;
      EXPECT_EQ(Number(value), std::string(reference, end)) << step;
    }
  }
}

TEST(RangeJsonTest, ShortDecimalsReadAsTheGeneralConversionReadsThem) {
  // Decimals of up to seven digits take a shortcut; compare it with from_chars on a spread of
  // texts, including ones that sit between two floats.
  std::mt19937 random(7);
  // The standard fixes the engine's sequence and only % is applied to it, so the same seed gives
  // the same texts with every standard library.
  for (int n = 0; n < 20000; ++n) {
    const uint32_t mantissa = random() % 10000000;
    const int places = static_cast<int>(random() % 8);
    std::string digits = std::to_string(mantissa);
    if (places > 0) {
      // Zeros are put in front until one digit is left before the point. For mantissa 42 and 3
      // places, "42" gets 3 + 1 - 2 = 2 zeros, and "0042" becomes "0.042". Without them the
      // position of the point below would wrap around for short mantissas.
      if (digits.size() <= static_cast<size_t>(places))
        digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
      digits.insert(digits.size() - static_cast<size_t>(places), ".");
    }
    float reference = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), reference);
    const auto value = RangeJson::ParseFloat(digits);
    ASSERT_TRUE(value) << digits;
    EXPECT_EQ(std::bit_cast<uint32_t>(*value), std::bit_cast<uint32_t>(reference)) << digits;
  }
}

TEST(RangeJsonTest, LongDecimalsAndExponentsReadAsTheGeneralConversionReadsThem) {
  // Up to 19 significant digits with a power of ten up to 22 are converted in one step through a
  // double; the rest, and a double that lands halfway between two floats, go the general way.
  // Each text must give from_chars' float, bit for bit: random ones of every length and exponent,
  // and decimals on, just above and just below the points halfway between two floats, where
  // rounding twice would be wrong.
  std::vector<std::string> texts = {"16777217",
                                    "16777219",
                                    "16777217.000000001",
                                    "16777216.999999999",
                                    "33554434",
                                    "33554435",
                                    "1.00000005960464477539",
                                    "0.49981153",
                                    "0.00037693177",
                                    "9007199254740993",
                                    "9007199254740992e-16",
                                    "12345678901234567890",
                                    "1e22",
                                    "1e23",
                                    "1e-22",
                                    "1e-23",
                                    "0.0000000000000000000001",
                                    "340282346638528859811704183484516925440",
                                    "3.4028235677973366e38",
                                    "8.000000476837158",
                                    "8.000000476837159",
                                    "12345678.87654321",
                                    "0.12345678:",
                                    "0.1234567/8",
                                    "1234567:8",
                                    "00000000000000000000000000.5",
                                    "0.000000000000000000000000001234567890123"};
  std::mt19937_64 random(11);
  for (int n = 0; n < 100000; ++n) {
    // Shifting by 0 to 63 bits spreads the lengths: unshifted values run to 20 digits, while a
    // shift by 60 leaves 0 to 15. Without it nearly every text would have 18 to 20 digits.
    std::string digits = std::to_string(random() >> (random() % 64));
    if (random() % 2) {
      // The point may fall at either end: "123" can become "0.123", "1.23" or "123.", the last
      // being a form the general conversion takes too.
      const size_t point = random() % (digits.size() + 1);
      digits.insert(point, point == 0 ? "0." : ".");
    }
    // Exponents run from -30 to 30, so they fall on both sides of the limit of 22.
    if (random() % 2) digits += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    texts.push_back(digits);
  }
  // The bit patterns start at 2^-32 and stop just short of 2^32, so below is always a positive
  // normal float and has a finite neighbour above.
  for (int n = 0; n < 20000; ++n) {
    // A float, the double halfway to the next one up, and the decimals a hair either side of it.
    const float below = std::bit_cast<float>(static_cast<uint32_t>(0x2F800000u + random() % 0x20000000u));
    // The midpoint is exact, since it needs one bit more than a float's 24 and a double has 53.
    // For 16777216 the next float is 16777218 and the midpoint 16777217.
    const double halfway =
        (static_cast<double>(below) + static_cast<double>(std::nextafter(below, 2e38f))) / 2;
    // Printed with 15 to 17 significant digits, the midpoint is rounded to a decimal that may lie
    // on it, above it or below it.
    for (int precision : {15, 16, 17}) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*e", precision - 1, halfway);
      texts.push_back(text);
    }
  }
  for (const std::string& text : texts) {
    float reference = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), reference);
    const auto value = RangeJson::ParseFloat(text);
    // The reference also decides what is refused: a number out of a float's range, or one that
    // ends before the text does, as "0.12345678:" does at the colon. Such a text leaves no float
    // worth comparing, hence the continue.
    if (error != std::errc() || end != text.data() + text.size()) {
      EXPECT_FALSE(value) << text;
      continue;
    }
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(std::bit_cast<uint32_t>(*value), std::bit_cast<uint32_t>(reference)) << text;
  }
}

TEST(RangeJsonTest, EveryDecimalOfUpToThreePlacesReadsAsTheGeneralConversionReadsIt) {
  // The texts the writer makes for the editor's values ("0", "1", "0.25", "0.375") are looked
  // up rather than converted; every text of that form must give from_chars' float, bit for bit.
  std::vector<std::string> texts;
  for (int digit = 0; digit <= 9; ++digit) texts.push_back(std::to_string(digit));
  for (int places = 1; places <= 3; ++places) {
    const int count = places == 1 ? 10 : places == 2 ? 100 : 1000;
    for (int k = 0; k < count; ++k) {
      std::string fraction = std::to_string(k);
      // Padding to the full number of places makes every fraction distinct in form: k = 7 with
      // three places gives "0.007". Together with the ten single digits that makes 1120 texts.
      fraction.insert(0, static_cast<size_t>(places) - fraction.size(), '0');
      texts.push_back("0." + fraction);
    }
  }
  for (const std::string& text : texts) {
    // from_chars leaves its target alone on failure, and none of these texts means -1, so a failed
    // reference shows up as a mismatch.
    float reference = -1;
    std::from_chars(text.data(), text.data() + text.size(), reference);
    const auto value = RangeJson::ParseFloat(text);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(std::bit_cast<uint32_t>(*value), std::bit_cast<uint32_t>(reference)) << text;
    // The same text goes in again as an unquoted JSON number, so the way through the document
    // reader must give the same float as ParseFloat called directly.
    const auto range = RangeJson::ParseRange(R"({"AA":{"0":{"Fold":)" + text + "}}}");
    ASSERT_TRUE(range) << text;
    EXPECT_EQ(std::bit_cast<uint32_t>(*range->begin()->second.begin()->second.Find("Fold")),
              std::bit_cast<uint32_t>(reference))
        << text;
  }
}

// ParseFloat takes more than JSON's number grammar does: a leading plus, "5." and ".25" pass here,
// while the same forms unquoted in a document are refused.
TEST(RangeJsonTest, FloatTextForms) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  // The limits are tried from both sides. 3.4028235e38 is FLT_MAX, but 3.4028236e38 would round
  // past it and is refused. 1e-45 is the smallest subnormal, and 1e-50 is refused rather than read
  // as 0, although a true zero such as "0e999" passes.
  const std::vector<Case> cases = {
      {"0.5", 0.5f},
      {"+0.5", 0.5f},
      {"-1", -1.0f},
      {"5.", 5.0f},
      {".25", 0.25f},
      {"1e0", 1.0f},
      {"2.5E-1", 0.25f},
      {"1e-45", 1e-45f},
      {"0e999", 0.0f},
      {"3.4028235e38", FLT_MAX},
      {"", {}},
      {"-", {}},
      {".", {}},
      {"e5", {}},
      {"1e", {}},
      {"1e+", {}},
      {" 1", {}},
      {"1 ", {}},
      {"1,5", {}},
      {"0x10", {}},
      {"inf", {}},
      {"Infinity", {}},
      {"nan", {}},
      {"NaN", {}},
      {"1e999", {}},
      {"1e39", {}},
      {"3.4028236e38", {}},
      {"1e-50", {}},
      {"--1", {}},
      {"+-1", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RangeJson::ParseFloat(c.text), c.value) << "\"" << c.text << "\"";
  // The table cannot check this, since -0 equals 0 there.
  EXPECT_TRUE(std::signbit(*RangeJson::ParseFloat("-0")));
}

TEST(RangeJsonTest, StringsEscapeEverythingOutsidePrintableAsciiAndReadBack) {
  struct Case {
    std::string text;
    const char* quoted;
  };
  // Space and ~ are the ends of the range written as is; 0x1f and 0x7f, just outside it, are
  // escaped. Beyond U+FFFF a character becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
  // whose upper ten bits give d83d and lower ten de00.
  const std::vector<Case> cases = {
      {"AKs", R"("AKs")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"~ /", R"("~ /")"},
      {"\xC3\xA9", R"("\u00e9")"},
      {"\xE2\x82\xAC", R"("\u20ac")"},
      {"\xEF\xBF\xBF", R"("\uffff")"},
      {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
      {"\xF4\x8F\xBF\xBF", R"("\udbff\udfff")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quoted(c.text), c.quoted);
    // Using the text as a hand's key sends it through the whole writer and reader, not just
    // through AppendString.
    const OutOfRangeMap flags{{c.text, true}};
    const auto back = RangeJson::ParseOutOfRange(RangeJson::WriteOutOfRange(flags));
    ASSERT_TRUE(back) << c.quoted;
    EXPECT_EQ(*back, flags) << c.quoted;
  }
  // Bytes that are not UTF-8 cannot come from a loaded text; a caller's stray byte is written
  // as the replacement character so the text stays readable.
  EXPECT_EQ(Quoted("a\xFF"
                   "b"),
            R"("a\ufffdb")");
  EXPECT_EQ(Quoted("\xC3"), R"("\ufffd")");
  // Each byte is replaced by itself: 0xED may not be followed by 0xA0, and the other two are
  // continuation bytes with nothing to continue.
  EXPECT_EQ(Quoted("\xED\xA0\x80"), R"("\ufffd\ufffd\ufffd")");  // an encoded surrogate
}

TEST(RangeJsonTest, ReadsValuesThroughTheirTextForm) {
  const auto range = RangeJson::ParseRange(
      R"({"AA":{"0":{"Fold":"0.5","Call":0.25,"Raise":"2.5e-1"},"-3":{},"+7":{"X":1E0},"007":{}}})");
  ASSERT_TRUE(range);
  const ComboParams& aa = *range->Find("AA");
  // Four keys make three combos, because "+7" and "007" are the same number.
  ASSERT_EQ(aa.size(), 3u);
  // Combos stay in document order, not numeric order, so -3 comes after 0.
  const std::vector<int32_t> combos = {0, -3, 7};
  int i = 0;
  for (const auto& [combo, mix] : aa) EXPECT_EQ(combo, combos[static_cast<size_t>(i++)]);
  EXPECT_EQ(Keys(*aa.Find(0)), (std::vector<std::string>{"Fold", "Call", "Raise"}));
  EXPECT_EQ(*aa.Find(0)->Find("Fold"), 0.5f);
  EXPECT_EQ(*aa.Find(0)->Find("Raise"), 0.25f);
  EXPECT_EQ(aa.Find(7)->size(), 0u);  // "007" is combo 7 again: overwritten

  const auto flags =
      RangeJson::ParseOutOfRange(R"({"AA":"TRUE","KK":"False","QQ":true,"JJ":false,"TT":"tRuE"})");
  ASSERT_TRUE(flags);
  // A quoted flag is read without regard to case. Unquoted, only JSON's own lower-case literals
  // pass.
  EXPECT_EQ(*flags, (OutOfRangeMap{{"AA", true}, {"KK", false}, {"QQ", true}, {"JJ", false}, {"TT", true}}));

  // Whitespace between tokens is valid JSON and is accepted; the writer never makes any.
  EXPECT_EQ(RangeJson::ParseOutOfRange(" { \"AA\" : true } \n"), (OutOfRangeMap{{"AA", true}}));
  // These are the last keys that fit; one step further on either side is among the refused texts
  // below.
  EXPECT_EQ(RangeJson::ParseComboKey("-2147483648"), INT32_MIN);
  EXPECT_EQ(RangeJson::ParseComboKey("2147483647"), INT32_MAX);
}

TEST(RangeJsonTest, RepeatedKeysOverwriteInTheirFirstPlace) {
  const auto range = RangeJson::ParseRange(
      R"({"AA":{"0":{"Fold":1}},"KK":{},"AA":{"1":{"Fold":0.5,"Call":0.5,"Fold":0.25}}})");
  ASSERT_TRUE(range);
  EXPECT_EQ(Keys(*range), (std::vector<std::string>{"AA", "KK"}));
  const ComboParams& aa = *range->Find("AA");
  // The later value replaces the earlier one whole rather than being merged into it, so combo 0 is
  // gone while "AA" keeps its place before "KK".
  ASSERT_EQ(aa.size(), 1u);  // the second "AA" starts over
  EXPECT_EQ(Keys(*aa.Find(1)), (std::vector<std::string>{"Fold", "Call"}));
  EXPECT_EQ(*aa.Find(1)->Find("Fold"), 0.25f);

  const auto flags = RangeJson::ParseOutOfRange(R"({"AA":true,"KK":false,"AA":false})");
  EXPECT_EQ(flags, (OutOfRangeMap{{"AA", false}, {"KK", false}}));
}

TEST(RangeJsonTest, RepeatedKeysInLargeObjectsAlsoOverwriteInPlace) {
  // Objects with many keys are indexed differently from small ones; repeats must behave the
  // same on both sides of that line, at every level.
  std::string rangeText = "{";
  std::string mix = "{";
  // Each value equals its key's number, so an overwritten entry stands out: a3 becomes 100 and a50
  // becomes 200. Every level below likewise repeats one early key and one late one.
  for (int a = 0; a < 60; ++a) mix += "\"a" + std::to_string(a) + "\":" + std::to_string(a) + ",";
  mix += "\"a3\":100,\"a50\":200}";
  for (int h = 0; h < 60; ++h) rangeText += "\"h" + std::to_string(h) + "\":{},";
  // "h2" gains a single combo, while "h45" gets combos 0 to 59 and then 40 and 1 once more with
  // the large mix.
  rangeText += "\"h2\":{\"5\":{}},\"h45\":{";
  for (int c = 0; c < 60; ++c) rangeText += "\"" + std::to_string(c) + "\":{},";
  rangeText += "\"40\":" + mix + ",\"1\":" + mix + "}}";

  const auto range = RangeJson::ParseRange(rangeText);
  ASSERT_TRUE(range);
  // 62 keys were written, two of them repeats. The names also show that the reader does not
  // require hands to be on the chart.
  ASSERT_EQ(range->size(), 60u);
  EXPECT_EQ((range->begin() + 2)->first, "h2");
  EXPECT_EQ((range->begin() + 2)->second.size(), 1u);
  const ComboParams& h45 = *range->Find("h45");
  ASSERT_EQ(h45.size(), 60u);
  EXPECT_EQ((h45.begin() + 40)->first, 40);
  for (int32_t combo : {1, 40}) {
    const ActionMix& overwritten = *h45.Find(combo);
    ASSERT_EQ(overwritten.size(), 60u);
    EXPECT_EQ(*overwritten.Find("a3"), 100.0f);
    EXPECT_EQ(*overwritten.Find("a50"), 200.0f);
    EXPECT_EQ((overwritten.begin() + 50)->first, "a50");
  }
  // Comparing the optional with itself after a round trip also fails if the written text is
  // refused, since range holds a value here.
  EXPECT_EQ(RangeJson::ParseRange(RangeJson::WriteRange(*range)), range);

  std::string flagsText = "{";
  for (int h = 0; h < 60; ++h) flagsText += "\"h" + std::to_string(h) + "\":true,";
  flagsText += "\"h50\":false,\"h1\":false}";
  const auto flags = RangeJson::ParseOutOfRange(flagsText);
  ASSERT_TRUE(flags);
  ASSERT_EQ(flags->size(), 60u);
  EXPECT_FALSE(*flags->Find("h50"));
  EXPECT_FALSE((flags->begin() + 1)->second);
  // A neighbour of the overwritten "h50" must keep its value, which catches an index that is off
  // by one.
  EXPECT_TRUE(*flags->Find("h49"));
}

// An empty map is a successful result, distinct from the empty optional of a refusal, and a hand
// without combos is kept as an entry.
TEST(RangeJsonTest, EmptyObjectsLoadAsEmptyMaps) {
  EXPECT_EQ(RangeJson::ParseRange("{}"), RangeParams());
  EXPECT_EQ(RangeJson::ParseOutOfRange("{}"), OutOfRangeMap());
  EXPECT_EQ(RangeJson::ParseRange(R"({"AA":{}})"), (RangeParams{{"AA", ComboParams()}}));
}

// Repeats an opening fragment without closing it: three times {"a": gives {"a":{"a":{"a":. Callers
// that want balanced text add the closing part themselves.
std::string Deep(const std::string& open, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  return text;
}

TEST(RangeJsonTest, RejectsEveryMalformedRangeText) {
  const std::string valid = R"({"AA":{"0":{"Fold":1,"Call":0,"Raise":0}},"KK":{"0":{"Fold":1}}})";
  // The sound text must pass first; otherwise the last case, which is built from it, could be
  // refused for the wrong reason.
  ASSERT_TRUE(RangeJson::ParseRange(valid));
  // Any single fault refuses the whole text, with no partial range, as the last case shows. Texts
  // holding a NUL pass their length, since a plain literal would end at it. At 10000 levels, a
  // reader that recursed for each one would risk its stack. The balanced 5000 brackets are
  // well-formed JSON, refused because a frequency cannot be an array.
  const std::vector<std::string> cases = {
      // not JSON, or not one object
      "",
      " ",
      "{",
      "}",
      "[]",
      "[{}]",
      "null",
      "1",
      R"("x")",
      "true",
      "{}x",
      "{} {}",
      "{}{}",
      "{},",
      R"({"AA":{}})"
      "]",
      R"({"AA":{},})",
      R"({"AA":{} "KK":{}})",
      R"({"AA"})",
      R"({"AA":})",
      R"({AA:{}})",
      R"({'AA':{}})",
      // an inner value that is not an object
      R"({"AA":[]})",
      R"({"AA":1})",
      R"({"AA":"x"})",
      R"({"AA":null})",
      R"({"AA":{"0":[]}})",
      R"({"AA":{"0":1}})",
      R"({"AA":{"0":"{}"}})",
      R"({"AA":{"0":null}})",
      // a combo key that is not a 32-bit integer
      R"({"AA":{"x":{}}})",
      R"({"AA":{"1.5":{}}})",
      R"({"AA":{"1e2":{}}})",
      R"({"AA":{"":{}}})",
      R"({"AA":{" 1":{}}})",
      R"({"AA":{"1 ":{}}})",
      R"({"AA":{"-":{}}})",
      R"({"AA":{"+-1":{}}})",
      R"({"AA":{"2147483648":{}}})",
      R"({"AA":{"-2147483649":{}}})",
      R"({"AA":{"99999999999999999999":{}}})",
      R"({"AA":{"0x1":{}}})",
      // a frequency that is null, not a scalar, or whose text does not convert
      R"({"AA":{"0":{"Fold":null}}})",
      R"({"AA":{"0":{"Fold":true}}})",
      R"({"AA":{"0":{"Fold":"true"}}})",
      R"({"AA":{"0":{"Fold":[1]}}})",
      R"({"AA":{"0":{"Fold":{}}}})",
      R"({"AA":{"0":{"Fold":"abc"}}})",
      R"({"AA":{"0":{"Fold":""}}})",
      R"({"AA":{"0":{"Fold":" 1"}}})",
      R"({"AA":{"0":{"Fold":"1,5"}}})",
      R"({"AA":{"0":{"Fold":"NaN"}}})",
      R"({"AA":{"0":{"Fold":"Infinity"}}})",
      R"({"AA":{"0":{"Fold":"inf"}}})",
      // a number that is not valid JSON or does not fit a float
      R"({"AA":{"0":{"Fold":01}}})",
      R"({"AA":{"0":{"Fold":1.}}})",
      R"({"AA":{"0":{"Fold":.5}}})",
      R"({"AA":{"0":{"Fold":+1}}})",
      R"({"AA":{"0":{"Fold":-}}})",
      R"({"AA":{"0":{"Fold":1e}}})",
      R"({"AA":{"0":{"Fold":1-2}}})",
      R"({"AA":{"0":{"Fold":0x10}}})",
      R"({"AA":{"0":{"Fold":NaN}}})",
      R"({"AA":{"0":{"Fold":Infinity}}})",
      R"({"AA":{"0":{"Fold":1e999}}})",
      R"({"AA":{"0":{"Fold":1e39}}})",
      R"({"AA":{"0":{"Fold":-1e39}}})",
      R"({"AA":{"0":{"Fold":"1e999"}}})",
      R"({"AA":{"0":{"Fold":1e-50}}})",
      // strings that are not valid
      "{\"A\x01\":{}}",
      R"({"A\q":{}})",
      R"({"A\u12":{}})",
      R"({"\ud800":{}})",
      R"({"\udc00":{}})",
      R"({"\ud800\u0041":{}})",
      R"({"AA)",
      // bytes that are not UTF-8
      "{\"A\xFF\":{}}",
      "{\"A\xC0\xAF\":{}}",
      "{\"\xED\xA0\x80\":{}}",
      "{\"A\xE2\x82\":{}}",
      std::string("{\"AA\":{}}\0", 10),
      std::string("{\"A\0\":{}}", 9),
      // nesting thousands deep, at the root and where a frequency belongs
      Deep("[", 10000),
      Deep("{\"a\":", 10000),
      R"({"AA":{"0":{"Fold":)" + Deep("[", 10000),
      R"({"AA":{"0":{"Fold":)" + Deep("[", 5000) + Deep("]", 5000) + "}}}",
      // one bad combo key after sound hands
      valid.substr(0, valid.size() - 1) + R"(,"QQ":{"0":{"Fold":1},"one":{"Fold":1}}})",
  };
  // The message is cut to 80 characters because the nested cases run to tens of thousands.
  for (const std::string& text : cases) EXPECT_FALSE(RangeJson::ParseRange(text)) << text.substr(0, 80);
}

TEST(RangeJsonTest, RejectsEveryMalformedFlagsText) {
  ASSERT_TRUE(RangeJson::ParseOutOfRange(R"({"AA":true,"KK":false})"));
  // Numbers and words such as "1" or "yes" are not flags, and a quoted flag may not carry a space.
  // True without quotes fails as JSON, although "TRUE" in quotes is accepted.
  const std::vector<std::string> cases = {
      "",
      "[]",
      "[true]",
      "true",
      R"({"AA":true}x)",
      R"({"AA":true}{})",
      R"({"AA":true,})",
      R"({"AA":1})",
      R"({"AA":0})",
      R"({"AA":"1"})",
      R"({"AA":"yes"})",
      R"({"AA":""})",
      R"({"AA":" true"})",
      R"({"AA":null})",
      R"({"AA":{}})",
      R"({"AA":[]})",
      R"({"AA":tru})",
      R"({"AA":truex})",
      R"({"AA":True})",
      R"({"AA":true,"KK":nul})",
      "{\"A\xFF\":true}",
      Deep("{\"a\":", 10000),
  };
  for (const std::string& text : cases) EXPECT_FALSE(RangeJson::ParseOutOfRange(text)) << text.substr(0, 80);
}

}  // namespace
