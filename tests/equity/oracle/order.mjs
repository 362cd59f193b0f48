// Reads hands of seven cards, one a line ("As Kd 7h 7c 2s 3d 9c VALUE"), sorted by the project's
// value, and checks with pokersolver that every hand is ranked the same way against the next one
// (worse, equal or better as the values say) and that both name the same category. Prints one
// line per disagreement (at most 20) and then "checked N, M disagree".
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';

const require = createRequire(import.meta.url);
const { Hand } = require('pokersolver');

const lines = readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.trim() !== '');
const hands = lines.map((line) => {
  const parts = line.trim().split(/\s+/);
  return { cards: parts.slice(0, 7), value: Number(parts[7]), category: Number(parts[8]), line };
});
let bad = 0;
const say = (text) => {
  if (++bad <= 20) console.log(text);
};
let previous = null;
for (const hand of hands) {
  const solved = Hand.solve(hand.cards);
  // pokersolver's ranks run from 1 (high card) to 9 (straight flush, royal included).
  if (solved.rank !== hand.category + 1) say(`category ${hand.category + 1} vs ${solved.rank} (${solved.descr}): ${hand.line}`);
  if (previous) {
    // compare() is 1 when this hand loses, -1 when it wins, 0 for a split.
    const theirs = -solved.compare(previous.solved);
    const ours = Math.sign(hand.value - previous.hand.value);
    if (theirs !== ours) say(`order ${ours} vs ${theirs}: ${previous.hand.line} | ${hand.line}`);
  }
  previous = { hand, solved };
}
console.log(`checked ${hands.length}, ${bad} disagree`);
