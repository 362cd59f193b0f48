// The page on a landscape phone, driven by touch as a player would: strokes, fast swipes,
// slots, copying a slot, the language, a reload, a second tab, a portrait screen, and the
// chart against the desktop program's headless picture of the same slot.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {CALL, cell, cellColour, clearReadout, controls, desktopProgram, editorSession, Fingers, FOLD, locate, mouseStroke, near, openEditor, phone,
        pixelAt, RAISE, repo, storedEntries, usePage, waitIdle, waitSaved} from './support.mjs';

async function rowColours(page, row) {
  await clearReadout(page);
  const out = [];
  for (let column = 0; column < 13; ++column) out.push(await cellColour(page, row, column));
  return out;
}

function range(text) { return JSON.parse(text); }

// The docked readout's back.
const READOUT_BACK = [11, 14, 18];

// A control's label as drawn, to tell the languages apart.
async function controlPicture(page, target) {
  const at = await locate(page, target);
  return (await page.screenshot({clip: {x: at.x - 40, y: at.y - 8, width: 80, height: 16}})).toString('base64');
}

// Raise share of every combo of a hand in a stored slot.
function raiseOf(stored, hand) { return Object.values(range(stored)[hand]).map(mix => mix.Raise); }

const ROW0 = ['AA', 'AKs', 'AQs', 'AJs', 'ATs', 'A9s', 'A8s', 'A7s', 'A6s', 'A5s', 'A4s', 'A3s', 'A2s'];
const ROW1 = ['AKo', 'KK', 'KQs', 'KJs', 'KTs', 'K9s', 'K8s', 'K7s', 'K6s', 'K5s', 'K4s', 'K3s', 'K2s'];

const site = usePage();

describe('a phone in landscape', () => {
  let context, page, fingers;
  before(async () => ({context, page, fingers} = await editorSession(site)));
  after(async () => context?.close());

  test('a slow stroke paints every cell it crosses and is saved', async () => {
    const points = [];
    for (let column = 0; column < 13; ++column) points.push(cell(0, column));
    await fingers.swipe(points);
    await waitIdle(page);
    await waitSaved(page);
    for (const colour of await rowColours(page, 0)) assert.ok(near(colour, RAISE), `painted cell shows ${colour}`);
    assert.ok(near(await cellColour(page, 1, 3), FOLD), 'the row below stays folded');
    const stored = await storedEntries(page);
    for (const hand of ROW0) assert.deepEqual(raiseOf(stored.RangeData_1, hand).every(r => r == 1), true, hand);
    assert.ok(raiseOf(stored.RangeData_1, 'KK').every(r => r == 0));
    // The swipe moved nothing but the paint: no scrolling, zooming or selected text.
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale,
                                                 String(window.getSelection())]), [0, 0, 1, '']);
  });

  // The event system hits only the cells under the delivered positions so far; the cells between
  // two far-apart positions of one swipe are still skipped.
  test('a fast swipe with few touch events still paints every cell along it',
       async () => {
    // Call 100 is picked first, so the swipe's cells differ from the first stroke's.
    await fingers.tap(controls.call(100));
    await waitIdle(page);
    const left = await locate(page, cell(1, 0)), right = await locate(page, cell(1, 12));
    // Four moves across thirteen cells: most cells see no event of their own.
    const points = [left];
    for (let i = 1; i <= 4; ++i) points.push({x: left.x + (right.x - left.x) * i / 4, y: left.y});
    await fingers.swipe(points);
    await waitIdle(page);
    await waitSaved(page);
    const colours = await rowColours(page, 1);
    colours.forEach((colour, column) => assert.ok(near(colour, CALL), `${ROW1[column]} shows ${colour}`));
  });

  test('two fingers paint two strokes at once, each its own pointer', async () => {
    await fingers.tap(controls.raise(100));
    await waitIdle(page);
    await fingers.send('touchStart', [{target: cell(3, 0), id: 1}, {target: cell(5, 0), id: 2}]);
    await fingers.send('touchMove', [{target: cell(3, 1), id: 1}, {target: cell(5, 1), id: 2}]);
    await fingers.send('touchMove', [{target: cell(3, 2), id: 1}, {target: cell(5, 2), id: 2}]);
    await fingers.send('touchEnd', []);
    await waitIdle(page);
    await waitSaved(page);
    await clearReadout(page);
    for (const row of [3, 5])
      for (const column of [0, 1, 2])
        assert.ok(near(await cellColour(page, row, column), RAISE), `row ${row} column ${column}`);
    assert.ok(near(await cellColour(page, 4, 1), FOLD), 'between the fingers nothing is painted');
  });

  // The readout of the last touched hand stays after the finger lifts; it is docked under the
  // action band, so every cell of the chart still shows its own colour, with no readout to clear.
  test('after a stroke the readout shows the last hand and covers no cell', async () => {
    await fingers.swipe([cell(12, 0), cell(12, 1), cell(12, 2)]);
    await waitIdle(page);
    await waitSaved(page);
    for (let row = 0; row < 13; ++row)
      for (let column = 0; column < 13; ++column) {
        const colour = await cellColour(page, row, column);
        assert.ok([RAISE, CALL, FOLD].some(c => near(colour, c)), `row ${row} column ${column} shows ${colour}`);
      }
    const at = await locate(page, 'Readout/Hand');
    const chartBottom = await locate(page, cell(12, 0));
    assert.ok(at.y > chartBottom.y, 'the readout stands under the chart');
    assert.ok(near(await pixelAt(page, {x: at.x - 2, y: at.y}), READOUT_BACK), 'the readout is shown');
  });

  test('slots keep their own ranges, and a slot copies into another', async () => {
    await fingers.tap(controls.tab(2));
    await waitIdle(page);
    await clearReadout(page);
    assert.ok(near(await cellColour(page, 0, 0), FOLD), 'slot 2 starts folded');
    await fingers.swipe([cell(12, 12), cell(12, 11)]);
    await waitIdle(page);
    await fingers.tap(controls.tab(1));
    await waitIdle(page);
    await clearReadout(page);
    assert.ok(near(await cellColour(page, 0, 0), RAISE), 'slot 1 is as it was');
    assert.ok(near(await cellColour(page, 12, 12), FOLD), 'slot 2 strokes stay in slot 2');

    // Slot 3 loads slot 1 through the copy popup.
    await fingers.tap(controls.tab(3));
    await waitIdle(page);
    await fingers.tap(controls.load);
    await waitIdle(page);
    await fingers.tap(controls.loadSlot(1));
    await waitIdle(page);
    await waitSaved(page);
    for (const colour of await rowColours(page, 0)) assert.ok(near(colour, RAISE), `copied cell shows ${colour}`);
    const stored = await storedEntries(page);
    assert.equal(stored.RangeData_3, stored.RangeData_1);
    await fingers.tap(controls.tab(1));
    await waitIdle(page);
  });

  test('the language switches in the settings and is kept', async () => {
    await fingers.tap(controls.settings);
    await waitIdle(page);
    await fingers.tap(controls.japanese);
    await waitIdle(page);
    await waitSaved(page);
    assert.equal((await storedEntries(page)).LocalizeSetting, 'Japanese');
    await fingers.tap(controls.settingsBack);
    await waitIdle(page);
  });

  test('a reload brings back every slot and the language', async () => {
    const before = await storedEntries(page);
    const loadLabel = await controlPicture(page, controls.load);
    const pictures = [];
    for (const slot of [1, 2, 3]) {
      await fingers.tap(controls.tab(slot));
      await waitIdle(page);
      pictures.push([await rowColours(page, 0), await rowColours(page, 12)]);
    }
    await fingers.tap(controls.tab(1));
    await waitIdle(page);
    await page.reload();
    await waitIdle(page);
    fingers = await Fingers.on(page);
    assert.deepEqual(await storedEntries(page), before);
    for (const [i, slot] of [1, 2, 3].entries()) {
      await fingers.tap(controls.tab(slot));
      await waitIdle(page);
      assert.deepEqual([await rowColours(page, 0), await rowColours(page, 12)], pictures[i], `slot ${slot}`);
    }
    // The page starts in the kept language, not the browser's English: the labels are drawn in
    // Japanese as before the reload.
    assert.equal(await controlPicture(page, controls.load), loadLabel);
  });

  test('a second tab is told the ranges are open elsewhere and changes nothing', async () => {
    const before = await storedEntries(page);
    const second = await context.newPage();
    await second.goto(site.server.url);
    await second.waitForFunction(() => document.getElementById('elsewhere').classList.contains('shown'));
    const text = await second.textContent('#elsewhere-text');
    assert.match(text, /another tab/);
    const tabFingers = await Fingers.on(second);
    await tabFingers.swipe([await locate(page, cell(8, 0)), await locate(page, cell(8, 5))]);
    await second.waitForTimeout(300);
    assert.equal(await second.evaluate(() => Module.rb.stats.frames), 0, 'the second tab draws nothing');
    assert.deepEqual(await storedEntries(page), before);
    await second.close();

    // Once the tab that had the ranges is closed, a new tab has them, as they were.
    await page.close();
    page = await openEditor(context, site.server.url);
    fingers = await Fingers.on(page);
    assert.equal(await page.evaluate(() => Module.rb.owner), true);
    assert.deepEqual(await storedEntries(page), before);
    assert.ok(near(await cellColour(page, 0, 0), RAISE), 'slot 1 is back in the new tab');
  });
});

describe('a desktop browser with a mouse and a keyboard', () => {
  test('a mouse stroke paints, keys undo and redo it, and a slot copies through the clipboard', async () => {
    const context = await site.browser.newContext({viewport: {width: 1280, height: 720}});
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await openEditor(context, site.server.url);
    const row = [];
    for (let column = 0; column < 13; ++column) row.push(cell(2, column));
    await mouseStroke(page, row, 2);
    await waitIdle(page);
    const painted = await rowColours(page, 2);
    painted.forEach((colour, column) => assert.ok(near(colour, RAISE), `column ${column} shows ${colour}`));

    await page.keyboard.press('Control+KeyZ');
    await waitIdle(page);
    for (const colour of await rowColours(page, 2)) assert.ok(near(colour, FOLD), `undone cell shows ${colour}`);
    await page.keyboard.press('Control+KeyY');
    await waitIdle(page);
    assert.deepEqual(await rowColours(page, 2), painted);
    await waitSaved(page);

    // Ctrl+C puts the slot on the clipboard as text; in slot 2, Ctrl+V makes it the same range.
    await page.keyboard.press('Control+KeyC');
    await page.waitForFunction(async () => (await navigator.clipboard.readText()).length > 0);
    await page.keyboard.press('Digit2');
    await waitIdle(page);
    for (const colour of await rowColours(page, 2)) assert.ok(near(colour, FOLD), `slot 2 starts folded: ${colour}`);
    await page.keyboard.press('Control+KeyV');
    await page.waitForFunction(() => Module.rb.commits.started > 0 && Module.rb.commits.done == Module.rb.commits.started);
    await waitIdle(page);
    await waitSaved(page);
    assert.deepEqual(await rowColours(page, 2), painted);
    const stored = await storedEntries(page);
    assert.equal(stored.RangeData_2, stored.RangeData_1);
    await context.close();
  });
});

describe("the browser's language", () => {
  // The app starts in the browser's language, as the desktop starts in the system's: the same
  // control looks different in English and in Japanese.
  test('picks the default language', async () => {
    const pictures = {};
    for (const locale of ['en-US', 'ja-JP', 'en-GB']) {
      const context = await site.browser.newContext({...phone, locale});
      const page = await openEditor(context, site.server.url);
      pictures[locale] = await controlPicture(page, controls.load);
      await context.close();
    }
    assert.notEqual(pictures['ja-JP'], pictures['en-US']);
    assert.equal(pictures['en-GB'], pictures['en-US']);
  });
});

describe('the chart against the desktop program', () => {
  const {file: desktop, skip} = desktopProgram('app', 'rangebrush');
  test('matches the desktop headless picture of the same slot', {skip},
       async () => {
         const folder = mkdtempSync(join(tmpdir(), 'rb-web-chart-'));
         try {
           const shot = join(folder, 'desktop.png');
           const script = join(folder, 'paint.txt');
           writeFileSync(script, ['wait 1s', 'drag ' + ROW0.map(h => `Table/Parent/${h}/ClickTarget`).join(' '),
                                  'drag ' + ['Q9o', 'J9o', 'T9o', '99', '98s', '97s', '96s', '95s'].map(h => `Table/Parent/${h}/ClickTarget`).join(' '),
                                  'wait 10', `screenshot ${shot}`, 'quit', ''].join('\n'));
           execFileSync(desktop, ['--headless', '--size', '2532x1170', '--fixed-step', '--data-dir', folder, '--script', script],
                        {env: {...process.env, SDL_AUDIODRIVER: 'dummy', RB_RESOURCES: join(repo, 'resources')}, stdio: 'pipe'});
           // The same screen led by a mouse, as the desktop's window is: both keep the template's
           // layout (a touch screen of this size gets the sideways touch arrangement instead).
           const context = await site.browser.newContext({viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor});
           const page = await openEditor(context, site.server.url);
           const stroke = targets => mouseStroke(page, targets);
           await stroke([controls.tab(4)]);
           await waitIdle(page);
           const points = [];
           for (let column = 0; column < 13; ++column) points.push(cell(0, column));
           await stroke(points);
           const row5 = [];
           for (let column = 2; column <= 9; ++column) row5.push(cell(5, column));
           await stroke(row5);
           await waitIdle(page);
           const png = 'data:image/png;base64,' + readFileSync(shot).toString('base64');
           const first = await locate(page, cell(0, 0)), last = await locate(page, cell(12, 12));
           const half = {x: (last.x - first.x) / 24, y: (last.y - first.y) / 24};
           const chart = {x0: first.x - half.x, y0: first.y - half.y, x1: last.x + half.x, y1: last.y + half.y};
           const result = await page.evaluate(async ({url, chart}) => {
             const image = new Image();
             image.src = url;
             await image.decode();
             const canvas = document.getElementById('canvas');
             if (image.width != canvas.width || image.height != canvas.height) return {size: [image.width, image.height]};
             const scratch = new OffscreenCanvas(image.width, image.height).getContext('2d');
             scratch.drawImage(image, 0, 0);
             // The chart: from the first cell's top left corner to the last cell's bottom right.
             const ratio = canvas.width / canvas.getBoundingClientRect().width;
             const x0 = Math.round(chart.x0 * ratio), x1 = Math.round(chart.x1 * ratio);
             const y0 = Math.round(chart.y0 * ratio), y1 = Math.round(chart.y1 * ratio);
             const a = scratch.getImageData(x0, y0, x1 - x0, y1 - y0).data;
             const b = canvas.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
             let total = 0, far = 0;
             for (let i = 0; i < a.length; i += 4) {
               const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
               total += d;
               if (d > 48) ++far;
             }
             return {mean: total / (a.length / 4), far: far / (a.length / 4)};
           }, {url: png, chart});
           await context.close();
           assert.equal(result.size, undefined, `the desktop picture is ${result.size}`);
           // The drawing is the same; only the glyphs' edges differ between the two font rasterisers.
           console.log(`chart against the desktop: mean difference ${result.mean.toFixed(2)}, ${(result.far * 100).toFixed(2)}% of pixels far off`);
           assert.ok(result.mean < 4, `mean difference ${result.mean}`);
           assert.ok(result.far < 0.03, `${result.far * 100}% of pixels differ by more than 48`);
         } finally {
           rmSync(folder, {recursive: true, force: true});
         }
       });
});
