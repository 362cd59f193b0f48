// The page in a second browser engine: Debian's firefox-esr, driven by puppeteer-core over WebDriver
// BiDi with the machine's own binary. It loads, draws the editor, paints by mouse and by touch,
// undoes by key, keeps the ranges in IndexedDB over a reload, refuses a second tab, and copies a
// slot into another through Ctrl+C and Ctrl+V. The test is skipped only where no firefox-esr is
// installed (scripts/install-deps.sh installs it for `make test`).
import assert from 'node:assert/strict';
import {accessSync, constants} from 'node:fs';
import {delimiter, join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import puppeteer from 'puppeteer-core';

// locate() only calls page.evaluate, which both drivers share; the waits differ in their
// drivers' signatures and stay here.
import {CALL, cell, controls, FOLD, locate, near, RAISE, servePage} from './support.mjs';

function findFirefox() {
  if (process.env.RB_FIREFOX) return process.env.RB_FIREFOX;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['firefox-esr', 'firefox']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  return null;
}
const firefox = findFirefox();

// The helpers of support.mjs, in puppeteer's words (its waitForFunction takes its options first).
async function waitIdle(page, quietMs = 300) {
  await page.waitForFunction(quiet => {
    const rb = window.Module && Module.rb;
    if (!rb || !rb.marks.firstPresent) return false;
    return performance.now() - Math.max(rb.stats.lastRequestMs, rb.stats.lastPresentMs) > quiet;
  }, {timeout: 30000, polling: 50}, quietMs);
}
async function waitSaved(page) {
  await page.waitForFunction(() => Module.rb.commits.done + Module.rb.commits.failed >= Module.rb.commits.started,
                             {timeout: 10000, polling: 20});
}
// A cell's colour, sampled beside its label as cellColour of support.mjs samples it.
async function cellColour(page, row, column) {
  const centre = await locate(page, cell(row, column));
  const right = await locate(page, cell(row, column == 12 ? 11 : column + 1));
  const below = await locate(page, cell(row == 12 ? 11 : row + 1, column));
  const at = {x: centre.x - 0.35 * Math.abs(right.x - centre.x), y: centre.y - 0.28 * Math.abs(below.y - centre.y)};
  return page.evaluate(({x, y}) => {
    const canvas = document.getElementById('canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const data = canvas.getContext('2d').getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, at);
}
async function rowColours(page, row) {
  // The mouse leaves the chart, so no cell stays under the pointer.
  await page.mouse.move(2, 2);
  await waitIdle(page, 100);
  const out = [];
  for (let column = 0; column < 13; column += 3) out.push(await cellColour(page, row, column));
  return out;
}
const rowTargets = row => Array.from({length: 13}, (_, column) => cell(row, column));

describe('the page in Firefox', {skip: firefox ? false : 'no firefox-esr on this machine'}, () => {
  let server, browser, page;
  before(async () => {
    server = await servePage();
    browser = await puppeteer.launch({browser: 'firefox', executablePath: firefox, headless: true,
                                      protocol: 'webDriverBiDi'});
    page = await browser.newPage();
    await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true});
    page.on('pageerror', e => console.error('page error:', e.message));
    await page.goto(server.url);
    await waitIdle(page);
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('the editor opens and a mouse stroke paints a row', async () => {
    assert.equal(await page.evaluate(() => Module.rb.owner), true);
    const points = [];
    for (const target of rowTargets(0)) points.push(await locate(page, target));
    await page.mouse.move(points[0].x, points[0].y);
    await page.mouse.down();
    for (const p of points.slice(1)) await page.mouse.move(p.x, p.y, {steps: 2});
    await page.mouse.up();
    await waitIdle(page);
    for (const colour of await rowColours(page, 0)) assert.ok(near(colour, RAISE), `painted cell shows ${colour}`);
    assert.ok(near(await cellColour(page, 1, 4), FOLD), 'the row below stays folded');
  });

  test('a touch stroke paints, and Ctrl+Z undoes it', async () => {
    const tap = async target => {
      const at = await locate(page, target);
      await page.touchscreen.tap(at.x, at.y);
      await waitIdle(page, 100);
    };
    await tap(controls.call(100));
    const points = [];
    for (const target of rowTargets(2)) points.push(await locate(page, target));
    const finger = await page.touchscreen.touchStart(points[0].x, points[0].y);
    for (const p of points.slice(1)) await finger.move(p.x, p.y);
    await finger.end();
    await waitIdle(page);
    for (const colour of await rowColours(page, 2)) assert.ok(near(colour, CALL), `touched cell shows ${colour}`);
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await waitIdle(page);
    for (const colour of await rowColours(page, 2)) assert.ok(near(colour, FOLD), `undone cell shows ${colour}`);
    await waitSaved(page);
  });

  test('Ctrl+C and Ctrl+V copy a slot into another', async () => {
    const chord = async key => {
      await page.keyboard.down('Control');
      await page.keyboard.press(key);
      await page.keyboard.up('Control');
    };
    await chord('c');
    await page.keyboard.press('2');
    await waitIdle(page);
    for (const colour of await rowColours(page, 0)) assert.ok(near(colour, FOLD), `slot 2 starts folded: ${colour}`);
    const saves = await page.evaluate(() => Module.rb.commits.started);
    await chord('v');
    // The paste is read from the browser's paste event, with no prompt, and saved.
    await page.waitForFunction(n => Module.rb.commits.started > n, {timeout: 10000, polling: 50}, saves);
    await waitIdle(page);
    await waitSaved(page);
    for (const colour of await rowColours(page, 0)) assert.ok(near(colour, RAISE), `pasted cell shows ${colour}`);
    await page.keyboard.press('1');
    await waitIdle(page);
  });

  test('a reload keeps the slots, and a second tab is refused', async () => {
    await page.reload();
    await waitIdle(page);
    for (const colour of await rowColours(page, 0)) assert.ok(near(colour, RAISE), `kept cell shows ${colour}`);

    const second = await browser.newPage();
    await second.goto(server.url);
    await second.waitForFunction(() => document.getElementById('elsewhere').classList.contains('shown'),
                                 {timeout: 20000, polling: 50});
    assert.equal(await second.evaluate(() => Module.rb.owner), false);
    await second.close();
  });
});
