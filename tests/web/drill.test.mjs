// The drill on a landscape phone, by touch: a slot painted, the drill opened from the header, ten
// answers on its buttons with the deals from the address's seed, the record kept in IndexedDB,
// and the drill in Japanese after a switch of language.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {cell, controls, Fingers, phone, storedEntries, usePage, waitIdle, waitSaved} from './support.mjs';

const site = usePage();

// The deals and answers the page logged, in order.
function answers(lines) {
  const out = [];
  for (const line of lines) {
    let m = /\[info\] drill: dealt (\w{4}) number (\d+) expects (Raise|Call|Fold)/.exec(line);
    if (m) out.push({combo: m[1], number: Number(m[2]), expected: m[3]});
    m = /\[info\] drill: answered (Raise|Call|Fold) (right|wrong)/.exec(line);
    if (m && out.length) Object.assign(out[out.length - 1], {given: m[1], right: m[2] == 'right'});
  }
  return out;
}

// The hand of a combo: "AsKd" is AKo, "AhKh" AKs, "AsAd" AA.
function handOf(combo) {
  if (combo[0] == combo[2]) return combo[0] + combo[2];
  return combo[0] + combo[2] + (combo[1] == combo[3] ? 's' : 'o');
}

function clockOf(stored) { return Number(/^RangeBrushDrill 1\nclock (\d+)\n/.exec(stored ?? '')?.[1]); }

async function drill(page, fingers, taps) {
  for (const [i, action] of taps.entries()) {
    await fingers.tap(`Drill/${action}`);
    await waitIdle(page, 100);
    if (i + 1 < taps.length) {
      await fingers.tap('Drill/Next');
      await waitIdle(page, 100);
    }
  }
}

describe('the drill by touch', () => {
  let context, page, fingers;
  const logs = [];
  before(async () => {
    context = await site.browser.newContext(phone);
    page = await context.newPage();
    page.on('console', message => logs.push(message.text()));
    page.on('pageerror', e => console.error('page error:', e.message));
    await page.goto(site.server.url + '?seed=11');
    await waitIdle(page);
    fingers = await Fingers.on(page);
  });
  after(async () => context?.close());

  test('ten answers on the buttons, judged by the bands and saved after each', async () => {
    // AA, AKs, AQs half raise, half call; KK, QQ raise; JJ calls.
    await fingers.tap(controls.raise(50));
    await fingers.tap(controls.call(50));
    await fingers.swipe([cell(0, 0), cell(0, 1), cell(0, 2)]);
    await fingers.tap(controls.raise(100));
    await fingers.tap(cell(1, 1));
    await fingers.tap(cell(2, 2));
    await fingers.tap(controls.call(100));
    await fingers.tap(cell(3, 3));
    await waitIdle(page);
    await waitSaved(page);
    const slot = (await storedEntries(page)).RangeData_1;

    await fingers.tap('Drill/ClickTarget');
    await waitIdle(page);
    const taps = ['Raise', 'Call', 'Fold', 'Raise', 'Raise', 'Call', 'Fold', 'Call', 'Raise', 'Fold'];
    await drill(page, fingers, taps);
    await waitSaved(page);
    const got = answers(logs);
    assert.equal(got.length, 10, logs.join('\n'));
    for (const [i, answer] of got.entries()) {
      assert.equal(answer.given, taps[i], `answer ${i}`);
      assert.equal(answer.right, answer.given == answer.expected, `answer ${i}`);
      if (i) assert.notEqual(handOf(answer.combo), handOf(got[i - 1].combo), 'the same hand twice in a row');
    }
    const stored = await storedEntries(page);
    assert.equal(clockOf(stored.DrillData_1), 10);
    // The slot's own text is as the editor wrote it.
    assert.equal(stored.RangeData_1, slot);

    await fingers.tap('Drill/Back');
    await waitIdle(page);
    assert.ok(!logs.some(line => /error/i.test(line)), logs.filter(line => /error/i.test(line)).join('\n'));
  });

  test('the drill in Japanese keeps the record and goes on', async () => {
    await fingers.tap(controls.settings);
    await waitIdle(page);
    await fingers.tap(controls.japanese);
    await waitIdle(page);
    await fingers.tap(controls.settingsBack);
    await waitIdle(page);
    const before = logs.length;
    await fingers.tap('Drill/ClickTarget');
    await waitIdle(page);
    await drill(page, fingers, ['Fold', 'Raise']);
    await waitSaved(page);
    const got = answers(logs.slice(before));
    assert.equal(got.length, 2);
    assert.equal(clockOf((await storedEntries(page)).DrillData_1), 12);
    await fingers.tap('Drill/Back');
    await waitIdle(page);
    // The mistake map shows the answers on the editor.
    await fingers.tap('Mistakes/ClickTarget');
    await waitIdle(page);
    const seen = await page.evaluate(() => {
      const size = lengthBytesUTF8('MistakeLegend/Title') + 1;
      const text = Module._malloc(size), xy = Module._malloc(8);
      stringToUTF8('MistakeLegend/Title', text, size);
      const ok = Module._rb_web_target(text, xy);
      Module._free(text);
      Module._free(xy);
      return ok;
    });
    assert.ok(seen, 'the mistake map shows its key');
  });
});
