/*
 * Checks the text notation for ranges in both directions: reading hands, runs, exact combos and
 * weights into one weight per combo, and writing them back per hand or in compact form. On top of
 * that it tests whole ranges, where a Raise text and a Call text give every combo its mix and Fold
 * takes what is left. Most tests index weights by chart number: FirstCombo gives the slot where a
 * cell's combos start, and a hand's combos follow one another from there. Round trips compare
 * weights bit for bit, so a reader or writer that loses precision is caught.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "range/HandChart.h"
#include "range/RangeText.h"
#include "range/WeightDecimal.h"

namespace {

// Lets a test use a text it expects to be valid. A text that fails is reported and gives all-zero
// weights, so the caller goes on; ASSERT could not be used here because it needs a function
// returning void.
ComboWeights Read(std::string_view text) {
  const RangeTextResult<ComboWeights> result = RangeText::Import(text);
  EXPECT_TRUE(result) << text << ": " << result.error.Message();
  return result ? *result : ComboWeights{};
}

// The hands that hold any weight, as handList names them.
std::set<std::string> HandsOf(const ComboWeights& weights) {
  std::set<std::string> hands;
  for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
    // A cell's combos end where the next cell's begin. The last cell has no next one, so its end
    // is the total number of combos.
    const int first = RangeText::FirstCombo(cell);
    const int next =
        cell + 1 < HandChart::kHandCount ? RangeText::FirstCombo(cell + 1) : RangeText::kComboCount;
    for (int i = first; i < next; ++i) {
      if (weights[static_cast<size_t>(i)] != 0.0f) hands.insert(HandChart::HandAt(cell / 13, cell % 13));
    }
  }
  return hands;
}

// The hand must be spelled exactly as the chart has it, such as "AKo" or "22"; "KA" and "aks" name
// no cell.
int Cell(std::string_view hand) { return RangeText::CellOf(hand).value(); }

// The combo number counts within the hand: 0 to 5 for a pair, 0 to 3 suited, 0 to 11 offsuit. A
// larger one would land in the next hand's slots. For AKo, combo 3 is slot 54 + 3 = 57.
float& At(ComboWeights& weights, std::string_view hand, int combo) {
  return weights[static_cast<size_t>(RangeText::FirstCombo(Cell(hand)) + combo)];
}

// Stricter than comparing floats with ==, which takes 0.0 and -0.0 for equal.
bool SameBits(const ComboWeights& a, const ComboWeights& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  }
  return true;
}

// A range of the chart's own shape is taken over as it is; any other lands as the copying form
// lands it, whatever in its shape differs.
TEST(RangeTextTest, OntoChartTakesOverARangeOfTheChartsShapeAndLandsAnyOtherAsACopy) {
  RangeParams painted = HandChart::FreshRange();
  (painted.begin() + 7)->second.begin()->second = {{"Fold", 0.25f}, {"Call", 0.25f}, {"Raise", 0.5f}};
  // Each variant changes its own copy of the painted range, so a case differs from the chart's
  // shape by its one change.
  const auto variant = [&](auto change) {
    RangeParams range = painted;
    change(range);
    return range;
  };
  const std::vector<std::pair<const char*, RangeParams>> cases = {
      {"the chart's shape", painted},
      {"a hand missing", variant([](RangeParams& r) {
         RangeParams rest;
         for (auto it = r.begin() + 1; it != r.end(); ++it) rest.AppendUnique(it->first, it->second);
         r = rest;
       })},
      {"two hands swapped", variant([](RangeParams& r) { std::swap(*r.begin(), *(r.begin() + 1)); })},
      {"a hand off the chart", variant([](RangeParams& r) { r.AppendUnique("AAx", ComboParams()); })},
      {"a combo missing", variant([](RangeParams& r) { r.begin()->second = ComboParams(); })},
      {"an action more", variant([](RangeParams& r) { r.begin()->second.begin()->second["Limp"] = 0.5f; })},
      {"actions in another order", variant([](RangeParams& r) {
         r.begin()->second.begin()->second = {{"Raise", 1}, {"Call", 0}, {"Fold", 0}};
       })},
  };
  for (const auto& [what, range] : cases) {
    // The moving form gets a copy, so the copying form still reads an intact range on the next
    // line.
    RangeParams moved = range;
    const RangeParams copied = RangeText::OntoChart(range);
    EXPECT_EQ(RangeText::OntoChart(std::move(moved)), copied) << what;
  }
  // The first really is taken over: its entries stay where they were.
  RangeParams range = painted;
  // The address is taken before the move. The moved-from range is still alive when the result is
  // made, so a copy would need entries of its own at another address.
  const auto* first = &*range.begin();
  const RangeParams shown = RangeText::OntoChart(std::move(range));
  EXPECT_EQ(&*shown.begin(), first);
}

TEST(RangeTextTest, ChartNumbersCoverEveryComboOnceInChartOrder) {
  EXPECT_EQ(RangeText::FirstCombo(0), 0);
  EXPECT_EQ(RangeText::FirstCombo(1), 6);    // after AA's six combos comes AKs
  EXPECT_EQ(RangeText::FirstCombo(13), 54);  // AKo opens row 1, after AA and twelve suited aces
  // The last cell is 22, a pair, so it takes the last six slots, from 1320 on.
  EXPECT_EQ(RangeText::FirstCombo(168), RangeText::kComboCount - 6);
  for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
    EXPECT_EQ(RangeText::CellOf(HandChart::HandAt(cell / 13, cell % 13)), cell);
  }
  // CellOf takes the chart's own spelling only: no swapped cards, lower case, missing suit letter
  // or trailing space. Import is more lenient and reads "qao" as AQo.
  for (const char* notAHand : {"", "A", "KA", "AKx", "aks", "AAs", "KAs", "AK", "AKs "}) {
    EXPECT_FALSE(RangeText::CellOf(notAHand)) << notAHand;
  }
  // Cards follow the suits each combo holds, the higher card first.
  EXPECT_EQ(RangeText::ComboName(Cell("AA"), 0), "AsAh");
  EXPECT_EQ(RangeText::ComboName(Cell("AA"), 5), "AdAc");
  EXPECT_EQ(RangeText::ComboName(Cell("AKs"), 2), "AdKd");
  // Offsuit combos go by the higher card's suit in the order s, h, d, c, three for each. Combos 0
  // to 2 hold As, so 3 is the first with Ah, and 11 is the last with the club.
  EXPECT_EQ(RangeText::ComboName(Cell("AKo"), 0), "AsKh");
  EXPECT_EQ(RangeText::ComboName(Cell("AKo"), 3), "AhKs");
  EXPECT_EQ(RangeText::ComboName(Cell("32o"), 11), "3c2d");
}

// The notation's documented examples: how many combos a text names, weighted.
TEST(RangeTextTest, DocumentedTextsNameTheirCombos) {
  struct Case {
    const char* text;
    double combos;
  };
  // A pair has 6 combos, a suited hand 4 and an offsuit hand 12. So 22+ is 13 * 6 = 78, KTo+ is
  // KQo, KJo and KTo for 3 * 12 = 36, and the weighted list is 6 + 3 + 4 + 3 = 16.
  const std::vector<Case> cases = {
      {"22+", 78},
      {"A2s+", 48},
      {"KTo+", 36},
      {"T9s-65s", 20},
      {"AA,KK:0.5,AKs,AQo:0.25", 16},
      {"KK+,A2s+", 60},
      {"22+,A2+,K2+,Q2+,J2+,T2+,92+,82+,72+,62+,52+,42+,32", 1326},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RangeText::WeightedCombos(Read(c.text)), c.combos) << c.text;
  }
  const double percent = RangeText::WeightedCombos(Read("AA,KK:0.5,AKs,AQo:0.25")) / 1326 * 100;
  EXPECT_NEAR(percent, 1.21, 0.005);

  const ComboWeights mixed = Read("AKs,TT,QAo,AA");
  EXPECT_EQ(HandsOf(mixed), (std::set<std::string>{"AA", "TT", "AKs", "AQo"}));
  // The compact form lists pairs, then suited, then offsuit hands, whatever order the text had. A
  // run that reaches the top of its kind ends in a plus, as AQs+ does; JJ-TT stops short of AA and
  // needs both ends.
  EXPECT_EQ(RangeText::Export(mixed, RangeText::Form::kCompact), "AA,TT,AKs,AQo");
  EXPECT_EQ(RangeText::Export(Read("AKs,AQs,JJ,TT"), RangeText::Form::kCompact), "JJ-TT,AQs+");
}

// Texts that must read exactly as their spelled-out equivalent.
TEST(RangeTextTest, ItemKindsReadAsTheHandsTheyStandFor) {
  struct Case {
    const char* text;
    const char* same;
  };
  // A run may be given from either end. Its hands share the high card (K9s-K6s) or keep the same
  // gap between the cards (T9s-65s). Without a suit letter both suited and offsuit hands are
  // meant, and "10" reads as T. Later items win, so AA:0 takes AA out of 22+.
  const std::vector<Case> cases = {
      {"QQ+", "AA,KK,QQ"},
      {"99-66", "99,88,77,66"},
      {"66-99", "99,88,77,66"},
      {"K9s-K6s", "K9s,K8s,K7s,K6s"},
      {"K6s-K9s", "K9s,K8s,K7s,K6s"},
      {"KTo+", "KQo,KJo,KTo"},
      {"T9s-65s", "T9s,98s,87s,76s,65s"},
      {"65o-T9o", "T9o,98o,87o,76o,65o"},
      {"AK", "AKs,AKo"},
      {"AQ+", "AKs,AQs,AKo,AQo"},
      {"AJ-A9", "AJs,ATs,A9s,AJo,ATo,A9o"},
      {"AKs+", "AKs"},
      {"AA+", "AA"},
      {"qao", "AQo"},
      {"QAs", "AQs"},
      {"10A", "ATs,ATo"},
      {"1010,A10s", "TT,ATs"},
      {"AA KK\t,\n QQ,,", "QQ+"},
      {"22+,AA:0", "KK-22"},
      {"AA:0.5,AA", "AA"},
      {"", ""},
      {"AsAh,AhAs", "AsAh"},
      {"kSaS", "AsKs"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameBits(Read(c.text), Read(c.same))) << c.text << " vs " << c.same;
  }
}

TEST(RangeTextTest, ExactCombosAndWeightsLandOnTheirCombo) {
  // The expected slots are set by hand, without Import. Cards may come in either order in the
  // text: KsAh lands on the combo named AhKs. These weights are exact in binary, so comparing bits
  // is fair.
  ComboWeights expected{};
  At(expected, "AKo", 0) = 1.0f;    // As Kh
  At(expected, "AKo", 3) = 0.5f;    // Ah Ks
  At(expected, "AA", 5) = 0.25f;    // Ad Ac
  At(expected, "72s", 3) = 0.125f;  // 7c 2c
  At(expected, "T9o", 11) = 0.75f;  // Tc 9d
  EXPECT_TRUE(SameBits(Read("AsKh,KsAh:0.5,AcAd:.25,7c2c:0.1250,9dTc:0.75"), expected));

  // A later item overrides an earlier one only where they share combos.
  ComboWeights partial = Read("AA:0.5");
  At(partial, "AA", 0) = 1.0f;
  EXPECT_TRUE(SameBits(Read("AA:0.5,AsAh:1"), partial));
}

TEST(RangeTextTest, BadItemsAreQuotedWithTheirPosition) {
  struct Case {
    const char* text;
    const char* item;
    size_t position;
  };
  // Positions count from 1 and point at the item, past commas and spaces: in "AA, KK:1.5" the item
  // starts at 5. Among the faults are weights outside 0 to 1, a plus on an exact combo, the same
  // card twice, and runs whose ends differ in kind or share neither high card nor gap.
  const std::vector<Case> cases = {
      {"AA,AKx", "AKx", 4},      {"AA, KK:1.5", "KK:1.5", 5},
      {"AsKs+", "AsKs+", 1},     {"AKs-KQo", "AKs-KQo", 1},
      {"AKs-KJs", "AKs-KJs", 1}, {"AA-KQs", "AA-KQs", 1},
      {"AsAs", "AsAs", 1},       {"Z2", "Z2", 1},
      {"KK AA:", "AA:", 4},      {"AA:-1", "AA:-1", 1},
      {"AAs", "AAs", 1},         {"A", "A", 1},
      {"AsK", "AsK", 1},         {":0.5", ":0.5", 1},
      {"AK+s", "AK+s", 1},       {"AA:0.5:1", "AA:0.5:1", 1},
      {"AA:1e-3", "AA:1e-3", 1}, {"AA:inf", "AA:inf", 1},
      {"QQ+,JJ-", "JJ-", 5},     {"A\xC3\xA9", "A\xC3\xA9", 1},
      {"AKo-", "AKo-", 1},
  };
  for (const Case& c : cases) {
    const RangeTextResult<ComboWeights> result = RangeText::Import(c.text);
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.error.item, c.item) << c.text;
    EXPECT_EQ(result.error.position, c.position) << c.text;
    EXPECT_FALSE(result.error.reason.empty()) << c.text;
  }
  const RangeTextResult<ComboWeights> bad = RangeText::Import("AA,AKx");
  // The first 20 characters end right after the position, so the wording of the reason stays free.
  EXPECT_EQ(bad.error.Message().substr(0, 20), "\"AKx\" at character 4");
}

TEST(RangeTextTest, ExportWritesHandsInChartOrderAndUnequalHandsPerCombo) {
  ComboWeights weights = Read("TT,AKs:0.5,AA");
  // AQo gets two unequal weights and ten zeros, so it is written combo by combo and its zero
  // combos are left out. TT and AKs have one weight throughout and stay whole hands.
  At(weights, "AQo", 0) = 0.25f;
  At(weights, "AQo", 7) = 1.0f;
  At(weights, "22", 2) = 0.1f;
  At(weights, "KK", 1) = 0.00004f;  // below half of 0.0001, the precision of texts: written as 0
  At(weights, "33", 0) = 0.12345678f;
  EXPECT_EQ(RangeText::Export(weights), "AA,AKs:0.5,AsQh:0.25,AdQh,TT,3s3h:0.1235,2h2d:0.1");
  EXPECT_EQ(RangeText::Export(ComboWeights{}), "");
  EXPECT_EQ(RangeText::Export(ComboWeights{}, RangeText::Form::kCompact), "");
}

TEST(RangeTextTest, CompactFormFoldsRunsThePlayersWay) {
  struct Case {
    const char* text;
    const char* compact;
  };
  // Only neighbours of equal weight join a run. In "22+:0.5,AA" the later AA has weight 1, which
  // leaves KK-22:0.5; KK:0.25 keeps AA and QQ apart. AA with one combo at 0.5 drops out of QQ+ and
  // is spelled out combo by combo.
  const std::vector<Case> cases = {
      {"22+", "22+"},
      {"99-66,QQ+", "QQ+,99-66"},
      {"A2s+", "A2s+"},
      {"KTo+,K2o:0.5", "KTo+,K2o:0.5"},
      {"T9s-65s", "T9s-65s"},
      {"AQo-ATo", "AQo-ATo"},
      {"K9s-K6s,T9s", "K9s-K6s,T9s"},
      {"AK:0.5", "AKs:0.5,AKo:0.5"},
      {"22+:0.5,AA", "AA,KK-22:0.5"},
      {"AA,KK:0.25,QQ", "AA,KK:0.25,QQ"},
      {"QQ+,AsAh:0.5", "KK-QQ,AsAh:0.5,AsAd,AhAd,AsAc,AhAc,AdAc"},
  };
  for (const Case& c : cases) {
    const ComboWeights weights = Read(c.text);
    EXPECT_EQ(RangeText::Export(weights, RangeText::Form::kCompact), c.compact) << c.text;
  }
}

// Random slots: most hands share one weight, so the compact form meets runs of every kind, and
// the rest have a weight per combo. The weights are quarters, or any float from 0 to 1.
ComboWeights RandomWeights(std::mt19937& random, bool quarters) {
  std::uniform_int_distribution<int> quarter(0, 4);
  // Floats from 0 up sort in the same order as their bit patterns, so a whole number from 0 to the
  // bits of 1.0f gives any float from 0 to 1. Many are tiny and round to 0 in a text, which puts
  // zeros among the weights too.
  std::uniform_int_distribution<uint32_t> bits(0, std::bit_cast<uint32_t>(1.0f));
  std::uniform_int_distribution<int> shape(0, 9);
  auto weight = [&] {
    if (quarters) return static_cast<float>(quarter(random)) * 0.25f;
    return std::bit_cast<float>(bits(random));
  };
  ComboWeights weights{};
  for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
    const int first = RangeText::FirstCombo(cell);
    const int next =
        cell + 1 < HandChart::kHandCount ? RangeText::FirstCombo(cell + 1) : RangeText::kComboCount;
    // Of ten kinds, 0 to 3 give the hand weight 0, 4 and 5 weight 1, 6 and 7 one random weight for
    // all its combos, and 8 and 9 a random weight for each combo.
    const int kind = shape(random);
    const float shared = kind < 4 ? 0.0f : (kind < 6 ? 1.0f : weight());
    for (int i = first; i < next; ++i) weights[static_cast<size_t>(i)] = kind < 8 ? shared : weight();
  }
  return weights;
}

// An export reads back to the weights it was written from, rounded to the precision of texts
// (the float nearest to the four-decimal value), and that reads back to itself.
TEST(RangeTextTest, EveryExportReadsBackToTheSameWeights) {
  // The seed is fixed, so a failing round can be repeated. Even rounds use quarters, odd ones any
  // float.
  std::mt19937 random(20261223);
  for (int round = 0; round < 300; ++round) {
    const ComboWeights weights = RandomWeights(random, round % 2 == 0);
    ComboWeights rounded;
    for (size_t k = 0; k < weights.size(); ++k) rounded[k] = WeightDecimal::Rounded(weights[k]);
    for (RangeText::Form form : {RangeText::Form::kPerHand, RangeText::Form::kCompact}) {
      const std::string text = RangeText::Export(weights, form);
      const RangeTextResult<ComboWeights> back = RangeText::Import(text);
      ASSERT_TRUE(back) << back.error.Message();
      ASSERT_TRUE(SameBits(*back, rounded)) << "round " << round << ": " << text;
      // The weights read back are already rounded, so writing them once more must give the same
      // text.
      EXPECT_EQ(RangeText::Export(*back, form), text);
    }
  }
}

// A range that steps through quarters of Raise and Call, with Call set to 0 where both would
// exceed 1. For n = 7, Raise is 0.5, Call 0.25 and Fold 0.25; for n = 18, Raise is 0.75 and a Call
// of 0.75 would not fit, so Call is 0 and Fold 0.25. Quarters are exact in a float, so each mix
// adds up to exactly 1.
RangeParams Painted() {
  RangeParams range = HandChart::FreshRange();
  int n = 0;
  for (auto& [hand, combos] : range) {
    for (auto& [combo, mix] : combos) {
      const float raise = static_cast<float>(n % 5) * 0.25f;
      const float call = static_cast<float>((n / 5) % 5) * 0.25f > 1.0f - raise
                             ? 0.0f
                             : static_cast<float>((n / 5) % 5) * 0.25f;
      // A fresh mix already holds the three actions, so these calls overwrite values and the order
      // stays Fold, Call, Raise.
      mix.Set(HandChart::kRaise, raise);
      mix.Set(HandChart::kCall, call);
      mix.Set(HandChart::kFold, 1.0f - raise - call);
      ++n;
    }
  }
  return range;
}

TEST(RangeTextTest, SlotFromRaiseAndCallTextsIsWhatTheEditorKeeps) {
  const RangeTextResult<RangeParams> built = RangeText::BuildRange("AA,KK:0.5", "KK:0.25,AKs:0.75");
  ASSERT_TRUE(built) << built.error.Message();
  const RangeParams& range = *built;
  EXPECT_EQ(range.size(), 169u);
  ASSERT_EQ(range.begin()->first, "AA");
  // KK raises 0.5 and calls 0.25, so Fold gets the remaining 0.25.
  const ActionMix& kk = *range.Find("KK")->Find(3);
  ASSERT_EQ(kk.size(), 3u);
  EXPECT_EQ(kk.begin()->first, "Fold");
  EXPECT_EQ((kk.begin() + 1)->first, "Call");
  EXPECT_EQ((kk.begin() + 2)->first, "Raise");
  EXPECT_EQ(*kk.Find("Fold"), 0.25f);
  EXPECT_EQ(*kk.Find("Call"), 0.25f);
  EXPECT_EQ(*kk.Find("Raise"), 0.5f);
  EXPECT_EQ(*range.Find("AKs")->Find(0)->Find("Fold"), 0.25f);
  EXPECT_EQ(*range.Find("22")->Find(0), HandChart::FreshMix());
  // An untouched slot is the editor's fresh slot, key order and all.
  EXPECT_EQ(*RangeText::BuildRange("", ""), HandChart::FreshRange());

  // The three action lines of a painted slot build that slot again.
  const RangeParams painted = Painted();
  for (RangeText::Form form : {RangeText::Form::kPerHand, RangeText::Form::kCompact}) {
    const auto texts = RangeText::ReadLines(RangeText::ExportLines(painted, form));
    ASSERT_TRUE(texts) << texts.error.Message();
    // The Fold text is not passed on: BuildRange works Fold out from the other two. The painted
    // slot comes back whole because its mixes add up to 1.
    const auto again = RangeText::BuildRange(texts->raise.value_or(""), texts->call.value_or(""));
    ASSERT_TRUE(again) << again.error.Message();
    EXPECT_EQ(*again, painted);
  }
}

TEST(RangeTextTest, SlotErrorsNameTheTextOrTheComboAndBuildNothing) {
  // Raise covers all of AA but Call only AsAh, so that one combo adds up to 1.25 and is the one
  // named. The fault lies in both texts together, so the message gives no position.
  const auto over = RangeText::BuildRange("AA:0.75", "AsAh:0.5");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error.item, "AsAh");
  EXPECT_EQ(over.error.Message(), "\"AsAh\": Raise 0.75 and Call 0.5 add up to more than 1");
  // Decimals that add up to 1 are read as exactly that, and so is the Fold they leave.
  const auto exact = RangeText::BuildRange("AA:0.7", "AA:0.3");
  ASSERT_TRUE(exact);
  EXPECT_EQ(*exact->Find("AA")->Find(0)->Find("Fold"), 0.0f);
  // The excess of 0.000000001 is smaller than the step between floats near 1, so it shows only
  // when the decimals themselves are added.
  const auto justOver = RangeText::BuildRange("AA:0.7", "AA:0.300000001");
  ASSERT_FALSE(justOver);
  EXPECT_EQ(justOver.error.reason, "Raise 0.7 and Call 0.300000001 add up to more than 1")
      << "the sum is exact";

  const auto badCall = RangeText::BuildRange("AA", "KK,AKx");
  ASSERT_FALSE(badCall);
  EXPECT_EQ(badCall.error.Message(), "Call text: \"AKx\" at character 4: " + badCall.error.reason);
  const auto badRaise = RangeText::BuildRange("AKx", "KK");
  ASSERT_FALSE(badRaise);
  EXPECT_EQ(badRaise.error.action, "Raise");
}

TEST(RangeTextTest, OutOfRangeMarksAreTheHandsTheTextWeights) {
  // One weighted combo is enough to mark its whole hand, as AsKs marks AKs. QQ:0 has no weight and
  // leaves QQ in range.
  const auto flags = RangeText::BuildOutOfRange("72o,AsKs,QQ:0");
  ASSERT_TRUE(flags);
  EXPECT_EQ(flags->size(), 169u);
  EXPECT_EQ(flags->begin()->first, "AA");
  for (const auto& [hand, out] : *flags) EXPECT_EQ(out, hand == "72o" || hand == "AKs") << hand;
  EXPECT_FALSE(RangeText::BuildOutOfRange("72x"));
}

TEST(RangeTextTest, ActionLinesReadAsTheirTexts) {
  struct Case {
    const char* text;
    const char* raise;
    const char* call;
    const char* fold;
  };
  // Action names may be in any case with spaces around them, and a lone line without a name is the
  // Raise text. "Raise:" with nothing after it gives an empty text, which is not the same as no
  // Raise line.
  const std::vector<Case> cases = {
      {"Raise: AA,KK\nCall: QQ\nFold: 22\n", "AA,KK", "QQ", "22"},
      {"call:QQ\r\n\r\n  RAISE :  AA \n", "AA", "QQ", nullptr},
      {"Raise:\nCall: QQ\n", "", "QQ", nullptr},
      {"AA:0.5,KK", "AA:0.5,KK", nullptr, nullptr},
      {"  AKs  \n\n", "AKs", nullptr, nullptr},
      {"", nullptr, nullptr, nullptr},
  };
  // A null expectation means the action has no line at all; an empty string means the line is
  // there but its text is empty.
  auto same = [](const std::optional<std::string>& got, const char* want) {
    return want ? got == want : !got.has_value();
  };
  for (const Case& c : cases) {
    const auto texts = RangeText::ReadLines(c.text);
    ASSERT_TRUE(texts) << c.text << ": " << texts.error.Message();
    EXPECT_TRUE(same(texts->raise, c.raise)) << c.text;
    EXPECT_TRUE(same(texts->call, c.call)) << c.text;
    EXPECT_TRUE(same(texts->fold, c.fold)) << c.text;
  }
  // An action given twice, two lines without a name and an unknown action are all refused.
  for (const char* bad : {"Raise: AA\nRaise: KK", "AA\nKK", "Raise: AA\nBet: KK"}) {
    EXPECT_FALSE(RangeText::ReadLines(bad)) << bad;
  }
  EXPECT_EQ(RangeText::ExportLines(HandChart::FreshRange()).substr(0, 30),
            "Raise:\nCall:\nFold: AA,AKs,AQs,");
  EXPECT_EQ(
      RangeText::ExportLines(HandChart::FreshRange(), RangeText::Form::kCompact),
      "Raise:\nCall:\nFold: 22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,"
      "J2o+,T2o+,92o+,82o+,72o+,62o+,52o+,42o+,32o\n");
}

TEST(RangeTextTest, WeightedCombosOfARangeCountEachAction) {
  const RangeParams painted = Painted();
  const double raise = RangeText::WeightedCombos(painted, HandChart::kRaise);
  const double call = RangeText::WeightedCombos(painted, HandChart::kCall);
  const double fold = RangeText::WeightedCombos(painted, HandChart::kFold);
  // Every painted mix adds up to 1, so the three actions together give one for each of the 1326
  // combos.
  EXPECT_DOUBLE_EQ(raise + call + fold, 1326.0);
  EXPECT_DOUBLE_EQ(RangeText::WeightedCombos(HandChart::FreshRange(), HandChart::kFold), 1326.0);
  EXPECT_DOUBLE_EQ(RangeText::WeightedCombos(HandChart::FreshRange(), HandChart::kRaise), 0.0);
  // Hands and combos outside the chart are not counted; missing actions count as 0.
  RangeParams odd;
  odd["AA"][0]["Raise"] = 1.0f;
  odd["AA"][6]["Raise"] = 1.0f;
  odd["XX"][0]["Raise"] = 1.0f;
  odd["KK"][0]["Call"] = 1.0f;
  // Only AA's combo 0 counts: a pair's combos end at 5, XX is no hand, and KK has no Raise entry.
  EXPECT_DOUBLE_EQ(RangeText::WeightedCombos(odd, HandChart::kRaise), 1.0);
}

}  // namespace
