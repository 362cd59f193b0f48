// The slot text: weights kept to four decimals and stored as their shortest decimals, the Fold
// line checked, the marks line, and what a refusal says.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "engine/store/MemoryKeyValueStore.h"
#include "range/HandChart.h"
#include "range/QuotedText.h"
#include "range/RangeJson.h"
#include "range/RangeText.h"
#include "range/SlotText.h"
#include "range/UserData.h"
#include "range/WeightDecimal.h"

namespace {

TEST(WeightDecimalTest, UnitsAreTheFloatsNearestToTheirDecimalsAndPrintAsThem) {
  for (int32_t units = 0; units <= WeightDecimal::kOne; ++units) {
    const std::string text = WeightDecimal::Text(units);
    float parsed = -1;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    ASSERT_EQ(WeightDecimal::FromUnits(units), parsed) << text;
    ASSERT_EQ(WeightDecimal::ToUnits(parsed), units) << text;
    // The float's own shortest form, which the store writes, is the same decimal.
    std::string stored;
    RangeJson::AppendNumber(stored, parsed);
    ASSERT_EQ(stored, text);
  }
  // The brush's steps are units as they were floats.
  for (float step : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) EXPECT_EQ(WeightDecimal::Rounded(step), step);

  struct Case {
    const char* text;
    int64_t exact;  // -1: refused
  };
  const Case cases[] = {
      {"1", WeightDecimal::kExactOne},
      {"0", 0},
      {".5", 500000000},
      {"0.125", 125000000},
      {"1.000", 1000000000},
      {"0.0000000004", 0},
      {"0.0000000005", 1},
      {"0.9999999996", 1000000000},
      {"1.0000000001", -1},
      {"2", -1},
      {"-0.5", -1},
      {"1e-3", -1},
      {".", -1},
      {"", -1},
      {"0.5.", -1},
      {"00000000000000000000.5", 500000000},
  };
  for (const Case& c : cases) {
    const std::optional<int64_t> read = WeightDecimal::ReadExact(c.text);
    EXPECT_EQ(read.value_or(-1), c.exact) << c.text;
  }
}

// A random weight with one to four decimals, as a text writes it, and its value in units.
struct Decimal {
  std::string text;
  int32_t units;
};
Decimal RandomDecimal(std::mt19937& random, int32_t atMost) {
  const int decimals = std::uniform_int_distribution<int>(1, 4)(random);
  int32_t step = 1;
  for (int i = decimals; i < 4; ++i) step *= 10;
  const int32_t units = std::uniform_int_distribution<int32_t>(0, atMost / step)(random) * step;
  return {WeightDecimal::Text(units), units};
}

// Random Raise and Call texts of one to four decimals, stored as the editor stores a slot and
// read back: the export gives the decimals of the texts, Fold is exactly 1 - Raise - Call in
// them, and every stored number is the shortest decimal of its value.
TEST(SlotTextTest, DecimalsSurviveTheStoreExactly) {
  std::mt19937 random(190207);
  for (int round = 0; round < 200; ++round) {
    std::string raise, call, fold;
    std::vector<int32_t> foldUnits(RangeText::kComboCount, WeightDecimal::kOne);
    for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
      if (std::uniform_int_distribution<int>(0, 3)(random) != 0) continue;
      const std::string combo = RangeText::ComboName(cell, 0);
      const Decimal rw = RandomDecimal(random, WeightDecimal::kOne);
      const Decimal cw = RandomDecimal(random, WeightDecimal::kOne - rw.units);
      raise += combo + ":" + rw.text + ",";
      call += combo + ":" + cw.text + ",";
      const int32_t left = WeightDecimal::kOne - rw.units - cw.units;
      fold += combo + ":" + WeightDecimal::Text(left) + ",";
      foldUnits[static_cast<size_t>(RangeText::FirstCombo(cell))] = left;
    }
    const RangeTextResult<SlotText::Contents> pasted =
        SlotText::Read("Raise: " + raise + "\nCall: " + call + "\n");
    ASSERT_TRUE(pasted) << pasted.error.Message();

    engine::MemoryKeyValueStore store;
    ASSERT_TRUE(UserData::SaveRangeData(store, 1, pasted->range, HandChart::FreshOutOfRange()));
    const std::optional<RangeParams> loaded = UserData::LoadRangeData(store, 1);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(*loaded, pasted->range);

    // The export names the combos in chart order, as the texts above do.
    const auto strip = [](std::string text) {
      if (!text.empty()) text.pop_back();
      return text;
    };
    const auto dropZeros = [](const std::string& text) {
      std::string out;
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        if (item.ends_with(":0")) continue;
        if (!out.empty()) out += ',';
        out += item.ends_with(":1") ? item.substr(0, item.size() - 2) : item;
      }
      return out;
    };
    EXPECT_EQ(RangeText::Export(*loaded, HandChart::kRaise), dropZeros(strip(raise))) << round;
    EXPECT_EQ(RangeText::Export(*loaded, HandChart::kCall), dropZeros(strip(call))) << round;

    const std::string json = store.GetString(UserData::RangeKey(1), "");
    int k = 0;
    for (const auto& [hand, combos] : *loaded) {
      for (const auto& [combo, mix] : combos) {
        const int32_t sum = WeightDecimal::ToUnits(*mix.Find(HandChart::kRaise)) +
                            WeightDecimal::ToUnits(*mix.Find(HandChart::kCall)) +
                            WeightDecimal::ToUnits(*mix.Find(HandChart::kFold));
        ASSERT_EQ(sum, WeightDecimal::kOne) << hand << " " << combo;
        ASSERT_EQ(WeightDecimal::ToUnits(*mix.Find(HandChart::kFold)), foldUnits[static_cast<size_t>(k)]);
        ++k;
      }
    }
    // Every number in the stored text is one of the texts' decimals (no float noise).
    for (size_t colon = json.find(':'); colon != std::string::npos; colon = json.find(':', colon + 1)) {
      if (json[colon + 1] == '{') continue;
      const size_t end = json.find_first_of(",}", colon);
      const std::string number = json.substr(colon + 1, end - colon - 1);
      ASSERT_LE(number.size(), 6u) << number;
    }
  }
}

// A slot may hold floats that are not on the four-decimal grid (stored by an earlier version, or
// written by hand): its lines still agree with each other, read back, and write again the same.
TEST(SlotTextTest, AnyStoredFloatsExportLinesThatReadBack) {
  std::mt19937 random(4711);
  std::uniform_real_distribution<float> share(0.0f, 1.0f);
  RangeParams range = HandChart::FreshRange();
  for (auto& [hand, combos] : range) {
    for (auto& [combo, mix] : combos) {
      const float raise = share(random), call = (1.0f - raise) * share(random);
      mix.Set(HandChart::kRaise, raise);
      mix.Set(HandChart::kCall, call);
      mix.Set(HandChart::kFold, 1.0f - raise - call);
    }
  }
  const std::string text = SlotText::Write(range, HandChart::FreshOutOfRange());
  const RangeTextResult<SlotText::Contents> back = SlotText::Read(text);
  ASSERT_TRUE(back) << back.error.Message();
  const std::array<ComboWeights, 3> kept = RangeText::SlotWeights(range);
  for (size_t action = 0; action < 3; ++action)
    EXPECT_EQ(RangeText::WeightsOf(back->range, HandChart::kActionNames[action]), kept[action]);
  EXPECT_EQ(SlotText::Write(back->range, HandChart::FreshOutOfRange()), text);
}

TEST(SlotTextTest, PaintedSlotsAndTheirMarksReadBackAsTheyWere) {
  RangeParams range = HandChart::FreshRange();
  OutOfRangeMap flags = HandChart::FreshOutOfRange();
  for (auto& [combo, mix] : *range.Find("AKs")) {
    mix.Set(HandChart::kRaise, 0.25f);
    mix.Set(HandChart::kCall, 0.5f);
    mix.Set(HandChart::kFold, 0.25f);
  }
  *range.Find("AA")->Find(2) = ActionMix{{{"Fold", 0.0f}, {"Call", 0.75f}, {"Raise", 0.25f}}};
  const std::string unmarked = SlotText::Write(range, flags);
  EXPECT_EQ(unmarked.find("Out of range"), std::string::npos) << "no marks, no line";
  *flags.Find("72o") = true;
  *flags.Find("AKs") = true;
  for (RangeText::Form form : {RangeText::Form::kPerHand, RangeText::Form::kCompact}) {
    const std::string text = SlotText::Write(range, flags, form);
    EXPECT_TRUE(text.ends_with("\nOut of range: AKs,72o\n")) << text;
    const RangeTextResult<SlotText::Contents> back = SlotText::Read(text);
    ASSERT_TRUE(back) << back.error.Message();
    EXPECT_EQ(back->range, range);
    ASSERT_TRUE(back->flags);
    EXPECT_EQ(*back->flags, flags);
  }
  const RangeTextResult<SlotText::Contents> noMarks = SlotText::Read(unmarked);
  ASSERT_TRUE(noMarks);
  EXPECT_FALSE(noMarks->flags) << "a text without the line leaves the marks to the slot";

  // Raise 0.3 and Call 0.6 leave Fold 0.1, stored as 0.1; a Fold line with float noise from an
  // earlier export still agrees to four decimals, one that differs by a unit does not.
  const std::string rest =
      std::string(",KK-22,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,") +
      "K2o+,Q2o+,J2o+,T2o+,92o+,82o+,72o+,62o+,52o+,42o+,32o";
  const RangeTextResult<SlotText::Contents> mix =
      SlotText::Read("Raise: AA:0.3\nCall: AA:0.6\nFold: AA:0.099999964" + rest);
  ASSERT_TRUE(mix) << mix.error.Message();
  std::string stored;
  RangeJson::AppendNumber(stored, *mix->range.Find("AA")->Find(0)->Find(HandChart::kFold));
  EXPECT_EQ(stored, "0.1");
  const RangeTextResult<SlotText::Contents> off =
      SlotText::Read("Raise: AA:0.3\nCall: AA:0.6\nFold: AA:0.1001" + rest);
  ASSERT_FALSE(off);
  EXPECT_EQ(off.error.Message(), "Fold text: \"AsAh\": Fold 0.1001 is not 1 - Raise - Call = 0.1");
}

TEST(SlotTextTest, RefusalsQuoteAShortCleanPieceOfTheItem) {
  // 10 MB of one bad item comes back as 40 characters and "…".
  const std::string huge = "Raise: " + std::string(10 << 20, 'Z');
  const RangeTextResult<SlotText::Contents> big = SlotText::Read(huge);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error.Message(),
            "Raise text: \"" + std::string(40, 'Z') + "…\" at character 1: " + big.error.reason);
  EXPECT_LT(SlotText::ErrorMessage(big.error, true).size(), 200u);

  struct Case {
    std::string item;
    const char* quoted;
  };
  const Case cases[] = {
      {std::string("A\0K", 3), "A\\x00K"},
      {"A\x1b[31mK", "A\\x1b[31mK"},
      {"A\xffK", "A\\xffK"},
      {"A\xc3K", "A\\xc3K"},                    // a sequence cut short
      {"A\xc0\xafK", "A\\xc0\\xafK"},           // an overlong form
      {"A\xed\xa0\x80K", "A\\xed\\xa0\\x80K"},  // a surrogate
      {"A\xc2\x85K", "A\\xc2\\x85K"},           // a C1 control
      {"A\x7fK", "A\\x7fK"},
      {"Aé日本K", "Aé日本K"},
      {std::string(39, 'x') + "日本", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx日…"},
      {std::string(40, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedText::Of(c.item), c.quoted) << c.quoted;
  const RangeTextResult<ComboWeights> nul = RangeText::Import(std::string("AA,K\0K", 6));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error.Message().substr(0, 8), "\"K\\x00K\"");

  // A byte order mark before the text is not part of it, in a slot text and in a range text.
  EXPECT_TRUE(SlotText::Read("\xEF\xBB\xBFRaise: AA\nCall: KK"));
  EXPECT_TRUE(
      RangeText::Import("\xEF\xBB\xBF"
                        "AA,KK"));
  EXPECT_FALSE(RangeText::Import("AA,\xEF\xBB\xBFKK")) << "only at the start";
}

}  // namespace
