// The page with a mouse and a keyboard, as on a desktop browser: timed waits run on the same
// clock as the desktop program's while the page is idle between frames, and a mouse that hovers
// over cells just before it presses leaves no lock behind that would drop the stroke's cells.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {cell, cellColour, clearReadout, controls, FOLD, locate, near, openEditor, RAISE, usePage,
        waitIdle} from './support.mjs';

const site = usePage();

// Whether a node path suffix names an active node on the page now (a shown message, an open popup).
async function shown(page, target) {
  return page.evaluate(t => {
    const size = lengthBytesUTF8(t) + 1;
    const text = Module._malloc(size), xy = Module._malloc(8);
    stringToUTF8(t, text, size);
    const ok = Module._rb_web_target(text, xy);
    Module._free(text);
    Module._free(xy);
    return ok == 1;
  }, target);
}

async function waitShown(page, target, want, timeout) {
  const end = Date.now() + timeout;
  while ((await shown(page, target)) != want) {
    if (Date.now() > end) return false;
    await page.waitForTimeout(25);
  }
  return true;
}

describe('a desktop browser', () => {
  let context, page;
  before(async () => {
    context = await site.browser.newContext({viewport: {width: 1280, height: 720}});
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    page = await openEditor(context, site.server.url);
  });
  after(async () => context?.close());

  test('the Ctrl+C message goes about 4 s later, and Load opens again once its 1 s lock has passed', async () => {
    const popupSlot = controls.loadSlot(2);
    const load = await locate(page, controls.load);
    await page.mouse.click(load.x, load.y);
    assert.ok(await waitShown(page, popupSlot, true, 2000), 'Load opens the copy popup');
    const firstLoad = Date.now();
    const close = await locate(page, 'Popup_RangeCopy/Close/ClickTarget');
    await page.mouse.click(close.x, close.y);
    assert.ok(await waitShown(page, popupSlot, false, 2000), 'the popup closes');
    await waitIdle(page);
    // Past the button's 1 s lock, with the page idle in between: the tap is taken.
    await page.waitForTimeout(Math.max(0, 1500 - (Date.now() - firstLoad)));
    await page.mouse.click(load.x, load.y);
    assert.ok(await waitShown(page, popupSlot, true, 1000), 'Load opens again 1.5 s after its first use');
    // The popup's buttons take a click once it has opened, as a player's next click would come.
    await waitIdle(page);
    await page.mouse.click(close.x, close.y);
    assert.ok(await waitShown(page, popupSlot, false, 2000));
    await waitIdle(page);

    await page.keyboard.press('Control+KeyC');
    const copied = Date.now();
    assert.ok(await waitShown(page, 'Message/Text', true, 2000), 'Ctrl+C shows its message');
    await waitIdle(page);
    assert.ok(await waitShown(page, 'Message/Text', false, 7000), 'the message goes');
    const seconds = (Date.now() - copied) / 1000;
    assert.ok(seconds >= 3.8 && seconds <= 5.5, `the message was shown for ${seconds} s, not about 4 s`);
  });

  // Each path hovers over a row's cells in one mouse move (so the hovered cells' enters all come
  // within a frame or two of the press), presses on the last, and strokes back over them in one
  // more move: every cell of the stroke is painted.
  const paths = [
    {row: 3, hover: [0, 3], stroke: [3, 0]},
    {row: 4, hover: [6, 2], stroke: [2, 6]},
    {row: 5, hover: [0, 12], stroke: [12, 0]},
    {row: 7, hover: [0, 5, 2], stroke: [2, 5]},
  ];
  for (const path of paths) {
    test(`a mouse that hovers row ${path.row} from ${path.hover.join(' to ')} and strokes back paints every cell`,
         async () => {
           const at = async column => locate(page, cell(path.row, column));
           const start = await at(path.hover[0]);
           await page.mouse.move(start.x, start.y);
           await waitIdle(page, 100);
           for (const column of path.hover.slice(1)) {
             const p = await at(column);
             await page.mouse.move(p.x, p.y);
           }
           await page.mouse.down();
           const end = await at(path.stroke[1]);
           await page.mouse.move(end.x, end.y);
           await page.mouse.up();
           await waitIdle(page);
           await clearReadout(page);
           const [from, to] = [Math.min(...path.stroke), Math.max(...path.stroke)];
           for (let column = 0; column < 13; ++column) {
             const colour = await cellColour(page, path.row, column);
             const inStroke = column >= from && column <= to;
             assert.ok(near(colour, inStroke ? RAISE : FOLD),
                       `row ${path.row} column ${column} shows ${colour}${inStroke ? ', not painted' : ''}`);
           }
         });
  }
});
