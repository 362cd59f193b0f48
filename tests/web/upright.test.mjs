// The page on a phone (390 × 844 CSS px at device pixel ratio 3, by touch) held upright and held
// sideways: the editor's upright arrangement with the chart across the width, the touch
// arrangement beside it with the chart at full height, controls a finger can hit in both, and a
// turn to landscape and back that keeps the slot and what was painted in it.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {cell, cellColour, controls, editorSession, FOLD, locate, near, phone, pixelAt, RAISE, storedEntries, usePage, waitIdle,
        waitSaved} from './support.mjs';

const site = usePage();

// Every control of the editor by its script target.
const CONTROLS = [
  ...[1, 2, 3, 4].map(controls.tab),
  ...['Raise', 'Call', 'Fold'].flatMap(a => ['Param', '0', '25', '50', '75', '100'].map(p => `${a}/${p}/ClickTarget`)),
  ...['s', 'h', 'd', 'c'].map(s => `Suit/${s}/ClickTarget`),
  'OutOfRange/Button/ClickTarget', 'Undo/ClickTarget', 'Redo/ClickTarget', 'Reset/ClickTarget', controls.settings,
  controls.load, 'Drill/ClickTarget', 'Mistakes/ClickTarget', 'Equity/Hero/ClickTarget', 'Equity/Vs/ClickTarget',
  'Equity/VsAction/ClickTarget', 'Equity/Map/ClickTarget',
];

// The size of the control drawn around a CSS point, in CSS px: from the point outwards in the
// four directions to where the app's background shows again.
async function drawnBox(page, point) {
  return page.evaluate(({x, y}) => {
    const canvas = document.getElementById('canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const background = [18, 22, 28];
    const isBackground = (px, py) => {
      if (px < 0 || py < 0 || px >= canvas.width || py >= canvas.height) return true;
      const i = (py * canvas.width + px) * 4;
      return background.every((c, k) => Math.abs(image.data[i + k] - c) <= 4);
    };
    const cx = Math.round(x * ratio), cy = Math.round(y * ratio);
    const reach = (dx, dy) => {
      let n = 0;
      while (!isBackground(cx + dx * (n + 1), cy + dy * (n + 1))) ++n;
      return n;
    };
    return {width: (reach(-1, 0) + reach(1, 0) + 1) / ratio, height: (reach(0, -1) + reach(0, 1) + 1) / ratio};
  }, point);
}

// How tall a hand's label is drawn, in CSS px: the rows of its cell's middle part (the strips'
// colour left and right of the label cut away) in which the label's white shows.
async function labelHeight(page, row, column) {
  const centre = await locate(page, cell(row, column));
  const right = await locate(page, cell(row, column + 1)), below = await locate(page, cell(row + 1, column));
  return page.evaluate(({x, y, w, h}) => {
    const canvas = document.getElementById('canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const x0 = Math.round((x - w / 2) * ratio), y0 = Math.round((y - h / 2) * ratio);
    const width = Math.round(w * ratio), height = Math.round(h * ratio);
    const data = canvas.getContext('2d').getImageData(x0, y0, width, height).data;
    let first = -1, last = -1;
    for (let r = 0; r < height; ++r) {
      for (let c = 0; c < width; ++c) {
        const i = (r * width + c) * 4;
        if (data[i] > 200 && data[i + 1] > 200 && data[i + 2] > 200) {
          if (first < 0) first = r;
          last = r;
          break;
        }
      }
    }
    return first < 0 ? 0 : (last - first + 1) / ratio;
  }, {x: centre.x, y: centre.y, w: right.x - centre.x, h: below.y - centre.y});
}

// Each way of holding the phone: its screen, and how tall the labels' capitals must be drawn
// (at least 11 CSS px sideways, where the cells are wide enough for it; upright, where 13 cells
// share 390 px, at least 11 px to the em, which is 7.7 px of capitals).
const HOLDS = [
  {name: 'upright', viewport: {width: 390, height: 844}, capitals: 7.7},
  {name: 'sideways', viewport: {width: 844, height: 390}, capitals: 11},
];

for (const hold of HOLDS) {
  describe(`a phone held ${hold.name}, its controls`, () => {
    let context, page;
    before(async () => ({context, page} = await editorSession(site, {...phone, viewport: hold.viewport})));
    after(async () => await context?.close());

    test('are each drawn at least 44 CSS px each way, on screen and off the chart; the labels are legible',
         async () => {
           const {width, height} = hold.viewport;
           const first = await locate(page, cell(0, 0)), last = await locate(page, cell(12, 12));
           const half = {x: (last.x - first.x) / 24, y: (last.y - first.y) / 24};
           const chart = {x0: first.x - half.x, x1: last.x + half.x, y0: first.y - half.y, y1: last.y + half.y};
           for (const target of CONTROLS) {
             const at = await locate(page, target);
             const onChart = at.x > chart.x0 && at.x < chart.x1 && at.y > chart.y0 && at.y < chart.y1;
             assert.ok(at.x > 0 && at.x < width && at.y > 0 && at.y < height && !onChart, `${target} at ${at.x},${at.y}`);
             const box = await drawnBox(page, at);
             assert.ok(box.width >= 44 && box.height >= 44, `${target} is ${box.width} × ${box.height} CSS px`);
           }
           // Capitals only ("AA", "KK", "AK" of AKo), so the ink's height is the capitals' height.
           for (const [row, column] of [[0, 0], [1, 1], [1, 0]]) {
             const tall = await labelHeight(page, row, column);
             assert.ok(tall >= hold.capitals, `the label of cell ${row},${column} is ${tall} CSS px tall`);
           }
         });
  });
}

describe('a phone held upright', () => {
  let context, page, fingers;
  before(async () => ({context, page, fingers} = await editorSession(site, {...phone, viewport: {width: 390, height: 844}})));
  after(async () => await context?.close());

  test('shows the editor with the chart across the width, not a request to turn', async () => {
    assert.equal(await page.$('#turn'), null);
    assert.deepEqual(await page.$eval('#canvas', c => [c.width, c.height]), [390 * 3, 844 * 3]);
    const first = await locate(page, cell(0, 0)), last = await locate(page, cell(0, 12));
    const pitch = (last.x - first.x) / 12;
    assert.ok(pitch >= 28, `cells ${pitch} CSS px apart`);
    assert.ok(first.x - pitch / 2 <= 0.03 * 390 && last.x + pitch / 2 >= 0.97 * 390, `${first.x}..${last.x}`);
    const tab = await locate(page, controls.tab(1));
    assert.ok(tab.y < first.y, 'the slot tabs stand above the chart');
  });

  test('paints by touch, and keeps the slot and the painting across a turn to landscape and back', async () => {
    await fingers.tap(controls.tab(2));
    await fingers.swipe([cell(0, 0), cell(0, 1), cell(0, 2)]);
    await waitIdle(page);
    await waitSaved(page);
    const painted = async () => {
      for (const column of [0, 1, 2]) assert.ok(near(await cellColour(page, 0, column), RAISE), `column ${column}`);
      assert.ok(near(await cellColour(page, 1, 1), FOLD));
    };
    await painted();
    for (const viewport of [{width: 844, height: 390}, {width: 390, height: 844}]) {
      await page.setViewportSize(viewport);
      // The canvas follows at the device's pixel ratio.
      await page.waitForFunction(({width, height}) => {
        const c = document.getElementById('canvas');
        return c.width == width * 3 && c.height == height * 3;
      }, viewport);
      await waitIdle(page);
      for (const corner of [cell(0, 0), cell(12, 12)]) {
        const at = await locate(page, corner);
        assert.ok(at.x > 0 && at.x < viewport.width && at.y > 0 && at.y < viewport.height, `${corner} at ${at.x},${at.y}`);
      }
      await painted();
      // Still slot 2: a stroke now lands there, and slot 1 stays as it was.
      await fingers.swipe([cell(2, 2)]);
      await waitIdle(page);
      await waitSaved(page);
      const stored = await storedEntries(page);
      assert.equal(Object.values(JSON.parse(stored.RangeData_2).QQ)[0].Raise, 1);
      assert.ok(!stored.RangeData_1 || Object.values(JSON.parse(stored.RangeData_1).AA)[0].Raise == 0);
    }
  });
});

// An open popup dims the whole screen and takes every press, whatever the screen's shape: a tap
// beside its panel, on a slot tab, must not reach the editor. Upright, the screen is more than
// twice as tall as the design area; a mouse window as wide as the design shows it all.
const POPUP_SCREENS = [
  {name: 'a phone held upright, by touch', options: {...phone, viewport: {width: 390, height: 844}}, touch: true},
  {name: 'a 1280 × 720 window, by mouse', options: {viewport: {width: 1280, height: 720}}, touch: false},
];

for (const screen of POPUP_SCREENS) {
  describe(`the copy popup on ${screen.name}`, () => {
    let context, page, fingers;
    before(async () => ({context, page, fingers} = await editorSession(site, screen.options)));
    after(async () => await context?.close());

    const press = async target => {
      if (screen.touch) return fingers.tap(target);
      const at = await locate(page, target);
      await page.mouse.click(at.x, at.y);
    };
    const brightness = async target => (await pixelAt(page, await locate(page, target))).reduce((a, b) => a + b);

    test('dims the slot tabs and keeps a tap on one from switching the slot', async () => {
      const selected = await brightness(controls.tab(1)), other = await brightness(controls.tab(3));
      assert.ok(selected > other + 60, `the chosen tab ${selected} against another ${other}`);
      await press(controls.load);
      await waitIdle(page);
      // The tabs stand above the panel, and both show through the backdrop darkened.
      assert.ok(await brightness(controls.tab(1)) < 0.6 * selected, 'the chosen tab is not dimmed');
      assert.ok(await brightness(controls.tab(3)) < 0.6 * other, 'another tab is not dimmed');
      await press(controls.tab(3));
      await waitIdle(page);
      await press('Popup_RangeCopy/Close/ClickTarget');
      await waitIdle(page);
      assert.ok(await brightness(controls.tab(1)) > await brightness(controls.tab(3)) + 60,
                'the tap on a tab behind the popup switched the slot');
    });
  });
}
