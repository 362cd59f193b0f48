/*
 * Turns one slot's chart and out-of-range flags into a table of hands, then picks deals from it
 * against a record of past answers. Build must run first: until then no hand is eligible and
 * NextHand returns nothing. Reconcile then brings the record's entries in line with the table by
 * fingerprint, and DealNext takes a hand from NextHand before it draws a combo and a number. The
 * table and the record's array share the index that HandChart::CellIndex gives, and Reconcile
 * alone writes to the record.
 */
#include "drill/DrillDeck.h"

#include <cmath>
#include <limits>
#include <tuple>

namespace {

// The bytes are taken by shifting, lowest first, so the hash does not depend on the machine's byte
// order.
uint64_t Mix(uint64_t hash, uint64_t value) {
  // FNV-1a over the value's eight bytes.
  for (int i = 0; i < 8; ++i) {
    hash ^= (value >> (8 * i)) & 0xff;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// These values end up in stored records, so a change to the steps or their order here makes
// Reconcile reset the hands already drilled. The combo's own key is not hashed, only its shares in
// the order they are walked: 0.25 goes in as 2500.
uint64_t Fingerprint(const ComboParams& combos, bool outOfRange) {
  uint64_t hash = 0xcbf29ce484222325ull;
  hash = Mix(hash, outOfRange ? 1 : 0);
  for (const auto& [combo, mix] : combos) {
    const DrillMix m = DrillRules::MixOf(mix);
    // Shares are compared to a ten-thousandth, the precision the stored texts keep.
    for (float share : {m.raise, m.call, m.fold})
      hash = Mix(hash, static_cast<uint64_t>(std::llround(static_cast<double>(share) * 10000.0)));
  }
  return hash;
}

}  // namespace

// Walks the whole chart and needs the exact spelling; -1 means no cell has that name.
int32_t DrillDeck::HandIndex(std::string_view hand) {
  for (int row = 0; row < HandChart::kRows; ++row)
    for (int column = 0; column < HandChart::kRows; ++column)
      if (HandChart::HandAt(row, column) == hand) return HandChart::CellIndex(row, column);
  return -1;
}

void DrillDeck::Build(const RangeParams& range, const OutOfRangeMap* flags) {
  hands_ = {};
  eligibleCount_ = 0;
  // Main actions, with out of range as a fourth: a neighbour out of range is a border too.
  std::array<int, HandChart::kHandCount> main{};
  std::array<bool, HandChart::kHandCount> out{};
  for (int row = 0; row < HandChart::kRows; ++row) {
    for (int column = 0; column < HandChart::kRows; ++column) {
      const int32_t index = HandChart::CellIndex(row, column);
      const std::string& name = HandChart::HandAt(row, column);
      Hand& h = hands_[static_cast<size_t>(index)];
      if (const ComboParams* combos = range.Find(name)) h.combos = *combos;
      // A hand the text lacks is all Fold, as a reset slot holds it.
      if (h.combos.empty()) {
        const int32_t count = HandChart::ComboCount(HandChart::HandType(name));
        for (int32_t k = 0; k < count; ++k) h.combos.AppendUnique(k, HandChart::FreshMix());
      }
      const bool* flag = flags ? flags->Find(name) : nullptr;
      out[static_cast<size_t>(index)] = flag && *flag;
      h.fingerprint = Fingerprint(h.combos, out[static_cast<size_t>(index)]);
      // Out of range wins over any weight the combos hold: such a hand is never dealt, though its
      // mixes still count in the fingerprint.
      h.eligible = !out[static_cast<size_t>(index)] && DrillRules::HasWeight(h.combos);
      h.mixed = DrillRules::IsMixedHand(h.combos);
      main[static_cast<size_t>(index)] =
          out[static_cast<size_t>(index)] ? 3 : static_cast<int>(DrillRules::MainAction(h.combos));
      if (h.eligible) ++eligibleCount_;
    }
  }
  // Borders need a pass of their own, because a cell looks at the neighbours below and to the
  // right, whose main actions are not known during the first pass.
  for (int row = 0; row < HandChart::kRows; ++row) {
    for (int column = 0; column < HandChart::kRows; ++column) {
      const int32_t index = HandChart::CellIndex(row, column);
      const int here = main[static_cast<size_t>(index)];
      bool border = false;
      const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& step : steps) {
        const int r = row + step[0], c = column + step[1];
        // A step off the chart is skipped, so lying on its edge does not by itself make a hand a
        // border.
        if (r < 0 || c < 0 || r >= HandChart::kRows || c >= HandChart::kRows) continue;
        if (main[static_cast<size_t>(HandChart::CellIndex(r, c))] != here) border = true;
      }
      hands_[static_cast<size_t>(index)].border = border;
    }
  }
}

int32_t DrillDeck::Reconcile(DrillRecord& record) const {
  int32_t changed = 0;
  for (size_t i = 0; i < hands_.size(); ++i) {
    DrillHandRecord& entry = record.hands[i];
    if (entry.present && entry.mix == hands_[i].fingerprint) continue;
    // Only an entry that existed and no longer matches is counted; a hand that gets its first
    // entry is not a change. Both are reset to a due time of 0.
    if (entry.present) ++changed;
    entry = DrillHandRecord{};
    entry.present = true;
    entry.mix = hands_[i].fingerprint;
  }
  return changed;
}

std::optional<int32_t> DrillDeck::NextHand(const DrillRecord& record, std::optional<int32_t> last,
                                           DrillRandom& random) const {
  // Smaller keys go first: (not due, then by due time), box, (not a fresh mixed or border hand).
  using Key = std::tuple<int, int64_t, int32_t, int>;
  std::optional<Key> best;
  std::optional<int32_t> chosen;
  uint32_t ties = 0;
  for (int32_t i = 0; i < HandChart::kHandCount; ++i) {
    const Hand& h = hands_[static_cast<size_t>(i)];
    if (!h.eligible || (last && *last == i)) continue;
    const DrillHandRecord& entry = record.hands[static_cast<size_t>(i)];
    const bool due = entry.due <= record.clock;
    const bool fresh = entry.right == 0 && entry.wrong == 0;
    // The due time is flattened to 0 for due hands, so how long one is overdue does not matter. At
    // clock 10, a hand due at 4 in box 2 gets (0, 0, 2, ...) and goes before one due at 12 in box
    // 1, with (1, 12, 1, 1).
    const Key key{due ? 0 : 1, due ? 0 : entry.due, entry.box,
                  (due && fresh && (h.mixed || h.border)) ? 0 : 1};
    if (!best || key < *best) {
      best = key;
      chosen = i;
      ties = 1;
    } else if (key == *best) {
      // Reservoir sampling: each of the tied hands ends up chosen with the same chance.
      ++ties;
      // The second tied hand replaces the choice with chance 1/2, the third with 1/3, and so on; a
      // better key sets the count back to 1.
      if (random.Below(ties) == 0) chosen = i;
    }
  }
  // The hand dealt last is the only one there is.
  if (!chosen && last && hands_[static_cast<size_t>(*last)].eligible) chosen = last;
  return chosen;
}

std::optional<DrillDeck::Deal> DrillDeck::DealNext(const DrillRecord& record, std::optional<int32_t> last,
                                                   DrillRandom& random) const {
  const std::optional<int32_t> next = NextHand(record, last, random);
  if (!next) return std::nullopt;
  const Hand& h = hands_[static_cast<size_t>(*next)];
  Deal deal;
  deal.hand = *next;
  // This is first a position in the combos, and is replaced below by the key stored there. The
  // bound is above zero, because an eligible hand has a combo in which HasWeight found a share.
  deal.combo = static_cast<int32_t>(random.Below(static_cast<uint32_t>(h.combos.size())));
  deal.number = 1 + static_cast<int32_t>(random.Below(DrillRules::kNumbers));
  auto it = h.combos.begin() + deal.combo;
  deal.combo = it->first;
  deal.mix = DrillRules::MixOf(it->second);
  deal.mixed = DrillRules::IsMixed(deal.mix);
  deal.expected = DrillRules::BandAction(deal.mix, deal.number);
  return deal;
}

int32_t DrillDeck::DueCount(const DrillRecord& record) const {
  int32_t due = 0;
  for (size_t i = 0; i < hands_.size(); ++i)
    if (hands_[i].eligible && record.hands[i].due <= record.clock) ++due;
  return due;
}

std::string DrillDeck::ComboName(std::string_view hand, int32_t combo) {
  const std::string_view suits = HandChart::ComboSuits(HandChart::HandType(hand), combo);
  // A name too short for two ranks, or a combo without suits, gives the hand's name back instead
  // of reading past the end.
  if (hand.size() < 2 || suits.empty()) return std::string(hand);
  std::string name;
  name += hand[0];
  name += suits[0];
  name += hand[1];
  // A suited hand's combo names one suit for both cards.
  name += suits.size() > 1 ? suits[1] : suits[0];
  return name;
}
