// The deal over many seeded draws, the order in which hands come, and what a slot change does to
// the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "drill/DrillDeck.h"
#include "drill/DrillRandom.h"
#include "drill/DrillRecord.h"
#include "range/HandChart.h"

namespace {

// Sets the combos of one hand to the given Raise and Call shares and gives Fold the rest, so each
// painted mix adds up to 1: 0.25 and 0.5 leave Fold 0.25. With onlyCombo below zero every combo is
// painted; otherwise the others keep the mix they had. The hand must be in the range, as the
// result of Find is used unchecked.
void Paint(RangeParams& range, const std::string& hand, float raise, float call, int onlyCombo = -1) {
  for (auto& [combo, mix] : *range.Find(hand)) {
    if (onlyCombo >= 0 && combo != onlyCombo) continue;
    mix.Set("Raise", raise);
    mix.Set("Call", call);
    mix.Set("Fold", 1.0f - raise - call);
  }
}

// A small opening range: pairs down to 77 and AKs-ATs raise, 66-22 call, KQs mixed, AsKs-only
// combos of AKo raise, A5s half raise; 72o has weight but is marked out of range.
struct Slot {
  RangeParams range = HandChart::FreshRange();
  OutOfRangeMap flags = HandChart::FreshOutOfRange();
  Slot() {
    for (const char* hand : {"AA", "KK", "QQ", "JJ", "TT", "99", "88", "77", "AKs", "AQs", "AJs", "ATs"})
      Paint(range, hand, 1, 0);
    for (const char* hand : {"66", "55", "44", "33", "22"}) Paint(range, hand, 0, 1);
    Paint(range, "KQs", 0.25f, 0.5f);
    Paint(range, "A5s", 0.5f, 0);
    // Only combo 0 raises. The other combos stay as FreshRange made them, so the hand is mixed
    // because its combos differ, though none of them is mixed itself.
    Paint(range, "AKo", 1, 0, 0);
    // Without this weight 72o would be left out anyway, and the tests could not tell whether the
    // flag below has any effect.
    Paint(range, "72o", 1, 0);
    flags.Set("72o", true);
  }
};

// The hands a deck built from Slot may deal: 12 that raise, 5 that call, and KQs, A5s and AKo, 20
// in all. Change it together with Slot, and the count of 20 checked in the first test too.
std::set<std::string> Eligible() {
  return {"AA",  "KK",  "QQ", "JJ", "TT", "99", "88", "77",  "AKs", "AQs",
          "AJs", "ATs", "66", "55", "44", "33", "22", "KQs", "A5s", "AKo"};
}

// Turns a hand's index back into its name: the index counts along the rows of the chart, so with
// 13 to a row index 14 is row 1, column 1.
const std::string& Name(int32_t index) {
  return HandChart::HandAt(index / HandChart::kRows, index % HandChart::kRows);
}

// Works out before each deal what the rules allow, from the record alone, and then holds the
// deck's choice against it.
TEST(DrillDeckTest, TenThousandSeededDealsKeepEveryRule) {
  Slot slot;
  DrillDeck deck;
  deck.Build(slot.range, &slot.flags);
  ASSERT_EQ(deck.eligibleCount(), 20);
  DrillRecord record;
  deck.Reconcile(record);
  DrillRandom random(12345);
  // The answers draw from a generator of their own, so they don't shift the sequence the deck
  // draws from.
  DrillRandom player(99);
  std::optional<int32_t> last;
  std::set<std::string> dealt;
  for (int i = 0; i < 10000; ++i) {
    // What the rules allow: the lowest box among the due hands other than the last one.
    int32_t lowestDueBox = DrillRecord::kBoxes + 1;
    for (int32_t h = 0; h < HandChart::kHandCount; ++h) {
      // The last hand is left out because the deck must pass it over even when it is the only one
      // due in the lowest box.
      if (!deck.hand(h).eligible || (last && *last == h)) continue;
      if (record.hands[h].due <= record.clock) lowestDueBox = std::min(lowestDueBox, record.hands[h].box);
    }
    const std::optional<DrillDeck::Deal> deal = deck.DealNext(record, last, random);
    ASSERT_TRUE(deal);
    const std::string& hand = Name(deal->hand);
    SCOPED_TRACE(testing::Message() << "deal " << i << ": " << hand);
    ASSERT_TRUE(Eligible().count(hand)) << "dealt a hand that is out of range or has no weight";
    ASSERT_NE(last, deal->hand) << "the same hand twice in a row";
    // If no other hand was due, lowestDueBox is still kBoxes + 1. The deck may then deal a hand
    // before its time, and only the remaining rules apply.
    if (lowestDueBox <= DrillRecord::kBoxes) {
      ASSERT_LE(record.hands[deal->hand].due, record.clock) << "a hand that is not due while others are";
      ASSERT_EQ(record.hands[deal->hand].box, lowestDueBox) << "not the lowest due box";
    }
    ASSERT_GE(deal->number, 1);
    ASSERT_LE(deal->number, 100);
    const ActionMix* mix = slot.range.Find(hand)->Find(deal->combo);
    ASSERT_TRUE(mix);
    // The expected action is worked out again from the slot's own mix, so a deal carrying another
    // combo's mix or a stale one would show.
    EXPECT_EQ(deal->expected, DrillRules::BandAction(DrillRules::MixOf(*mix), deal->number));
    dealt.insert(hand);
    // The player answers right three times in four.
    record.Answer(deal->hand, player.Below(4) != 0);
    last = deal->hand;
  }
  // Every deal was already checked to be eligible; equality adds that no eligible hand was starved
  // over the whole run.
  EXPECT_EQ(dealt, Eligible());
}

TEST(DrillDeckTest, AFreshSlotStartsWithItsMixedAndBorderHands) {
  Slot slot;
  DrillDeck deck;
  deck.Build(slot.range, &slot.flags);
  std::set<std::string> first;
  for (int32_t h = 0; h < HandChart::kHandCount; ++h)
    if (deck.hand(h).eligible && (deck.hand(h).mixed || deck.hand(h).border)) first.insert(Name(h));
  // KQs, A5s and AKo are mixed; 77 borders 66 (Call), ATs borders A9s (Fold), AA borders AKo
  // (mostly Fold). AKs alone has only raising neighbours (AA, AQs, KK).
  for (const char* hand : {"KQs", "A5s", "AKo", "77", "ATs", "66", "22", "AA"})
    EXPECT_TRUE(first.count(hand)) << hand;
  EXPECT_FALSE(first.count("AKs"));
  // There must be eligible hands outside the set, or the openings below would match it whatever
  // order the deck used.
  ASSERT_LT(first.size(), Eligible().size());
  for (uint64_t seed : {1u, 2u, 3u}) {
    DrillRecord record;
    deck.Reconcile(record);
    DrillRandom random(seed);
    std::optional<int32_t> last;
    std::set<std::string> opening;
    // As many deals as there are hands in the set: the two can only be equal if each of them came
    // exactly once.
    for (size_t i = 0; i < first.size(); ++i) {
      const auto deal = deck.DealNext(record, last, random);
      ASSERT_TRUE(deal);
      opening.insert(Name(deal->hand));
      // A right answer moves the hand to box 2, so even when it falls due again the unseen hands
      // in box 1 go first.
      record.Answer(deal->hand, true);
      last = deal->hand;
    }
    EXPECT_EQ(opening, first) << "seed " << seed;
  }
}

TEST(DrillDeckTest, TheSameSeedDealsTheSameHands) {
  Slot slot;
  DrillDeck deck;
  deck.Build(slot.range, &slot.flags);
  // Each run starts from a new record and generator but shares the deck, so equal logs also show
  // that dealing leaves nothing behind in the deck.
  auto run = [&](uint64_t seed) {
    DrillRecord record;
    deck.Reconcile(record);
    DrillRandom random(seed);
    std::string log;
    std::optional<int32_t> last;
    for (int i = 0; i < 50; ++i) {
      const auto deal = deck.DealNext(record, last, random);
      log += DrillDeck::ComboName(Name(deal->hand), deal->combo) + " " + std::to_string(deal->number) + ",";
      // Every third answer is wrong, starting with the first, so hands move both up and back while
      // the logs are compared.
      record.Answer(deal->hand, i % 3 != 0);
      last = deal->hand;
    }
    return log;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

TEST(DrillDeckTest, NothingToDealAndTheOnlyHand) {
  DrillDeck deck;
  // A fresh range gives no hand any weight, so nothing is eligible and DealNext returns an empty
  // optional.
  deck.Build(HandChart::FreshRange(), nullptr);
  DrillRecord record;
  DrillRandom random(1);
  EXPECT_FALSE(deck.DealNext(record, std::nullopt, random));
  // With one hand to deal, it is dealt again: there is no other.
  RangeParams range = HandChart::FreshRange();
  Paint(range, "AA", 1, 0);
  deck.Build(range, nullptr);
  const auto first = deck.DealNext(record, std::nullopt, random);
  ASSERT_TRUE(first);
  const auto second = deck.DealNext(record, first->hand, random);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->hand, first->hand);
}

// Suits run s, h, d, c. An offsuit hand has three combos for each suit of its first card: 11 is 3
// * 3 + 2, the fourth suit c with the third of the suits left, d, hence Tc9d.
TEST(DrillDeckTest, ComboNamesGiveEachCardsRankAndSuit) {
  EXPECT_EQ(DrillDeck::ComboName("AA", 0), "AsAh");
  EXPECT_EQ(DrillDeck::ComboName("AA", 5), "AdAc");
  EXPECT_EQ(DrillDeck::ComboName("AKs", 3), "AcKc");
  EXPECT_EQ(DrillDeck::ComboName("AKo", 1), "AsKd");
  EXPECT_EQ(DrillDeck::ComboName("T9o", 11), "Tc9d");
}

TEST(DrillDeckTest, ASlotChangedInTheEditorPutsOnlyTheChangedHandsBackInTheFirstBox) {
  Slot slot;
  DrillDeck deck;
  deck.Build(slot.range, &slot.flags);
  DrillRecord record;
  // The record has to take on the slot's mixes before the answers, so that the later Reconcile
  // counts only what the edit changed.
  deck.Reconcile(record);
  const int32_t aa = DrillDeck::HandIndex("AA"), kqs = DrillDeck::HandIndex("KQs"),
                k22 = DrillDeck::HandIndex("22");
  for (int i = 0; i < 3; ++i) {
    record.Answer(aa, true);
    record.Answer(kqs, true);
    // Right once, then wrong twice: 22 is back in box 1 before the edit, so only its cleared
    // counts can show that it was reset.
    record.Answer(k22, i == 0);
  }
  ASSERT_EQ(record.hands[aa].box, 4);
  // KQs is repainted, 22 marked out of range; AA stays as it was.
  Paint(slot.range, "KQs", 1, 0);
  slot.flags.Set("22", true);
  // Reconcile sees only the deck, so the edit reaches the record through this rebuild.
  deck.Build(slot.range, &slot.flags);
  EXPECT_EQ(deck.Reconcile(record), 2);
  EXPECT_EQ(record.hands[aa].box, 4);
  EXPECT_EQ(record.hands[aa].right, 3);
  for (int32_t changed : {kqs, k22}) {
    EXPECT_EQ(record.hands[changed].box, 1);
    EXPECT_EQ(record.hands[changed].right + record.hands[changed].wrong, 0);
  }
  // The first call stored the new state in the record, so a second one finds nothing changed.
  EXPECT_EQ(deck.Reconcile(record), 0);
}

}  // namespace
