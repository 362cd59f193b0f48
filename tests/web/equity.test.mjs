// The equity control on the page, on a landscape phone by touch: the figure after strokes and
// choices, the map's numbers, and the table fetched beside the page after start-up (not in the
// start-up pack).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {gzipSync} from 'node:zlib';

import {cell, editorSession, pageDir, phone, usePage, waitIdle, waitSaved} from './support.mjs';

// The text of a control as the program holds it.
async function textOf(page, target) {
  return page.evaluate(t => {
    const size = lengthBytesUTF8(t) + 1;
    const at = Module._malloc(size);
    stringToUTF8(t, at, size);
    const text = Module._rb_web_text(at);
    Module._free(at);
    if (!text) return null;
    const out = UTF8ToString(text);
    Module._free(text);
    return out;
  }, target);
}

async function waitForFigure(page, expected) {
  const deadline = Date.now() + 10000;
  let last;
  while (Date.now() < deadline) {
    last = await textOf(page, 'Equity/Figure');
    if (last == expected) return;
    await new Promise(r => setTimeout(r, 50));
  }
  assert.equal(last, expected);
}

const site = usePage();

describe('equity on a phone', () => {
  let context, page, fingers, requests;
  before(async () => {
    requests = [];
    ({context, page, fingers} = await editorSession(site, phone, c => c.on('request', r => requests.push(r.url()))));
  });
  after(async () => context?.close());

  test('the table comes after start-up, beside the page, and is small', async () => {
    const pack = readFileSync(join(pageDir, 'resources.pack'));
    assert.equal(pack.indexOf(Buffer.from('RBEQ')), -1, 'the start-up pack holds no equity table');
    await waitForFigure(page, 'Equity \u2014');
    assert.ok(requests.some(u => u.includes('preflop-equity.bin')), 'the page fetched the table');
    const gz = gzipSync(readFileSync(join(pageDir, 'preflop-equity.bin')), {level: 9}).length;
    assert.ok(gz <= 150 * 1024, `the table is ${gz} bytes gzipped`);
  });

  test('painting slot 1 against slot 2 gives the exact figure', async () => {
    // Slot 2: KK raises.
    await fingers.tap('Tab/2/ClickTarget');
    await waitIdle(page, 100);
    await fingers.tap(cell(1, 1));
    await waitIdle(page, 100);
    await waitSaved(page);
    await fingers.tap('Tab/1/ClickTarget');
    await waitIdle(page, 100);
    assert.equal(await textOf(page, 'Equity/Vs/Text'), 'vs 2');
    await fingers.tap(cell(0, 0));
    await waitForFigure(page, 'Equity 81.9 %');
    // The villain's action: Call is empty there.
    await fingers.tap('Equity/VsAction/ClickTarget');
    await waitForFigure(page, 'Equity \u2014');
    assert.equal(await textOf(page, 'Equity/VsAction/Text'), 'Call');
    for (let i = 0; i < 3; ++i) {
      await new Promise(r => setTimeout(r, 120));
      await fingers.tap('Equity/VsAction/ClickTarget');
    }
    await waitForFigure(page, 'Equity 81.9 %');
  });

  test('the map shows every hand\'s number', async () => {
    await fingers.tap('Equity/Map/ClickTarget');
    await waitIdle(page, 100);
    assert.equal(await textOf(page, 'AA/EquityValue'), '81.9 %');
    // KK against KK: the two combos it leaves split.
    assert.equal(await textOf(page, 'KK/EquityValue'), '50.0 %');
    assert.equal(await textOf(page, 'EquityLegend/Title'), 'Equity vs 2 Raise');
  });
});
