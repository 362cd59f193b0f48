// The page kept by its service worker: installable (a manifest with its icons), a return visit
// served from the worker's cache, the editor opening with every slot while the network is off,
// and a new version taken on the next load after a notice. The new version is made by changing a
// copy of the built page and stamping it again, as a new build would.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {CALL, cell, cellColour, controls, editorSession, near, pageDir, RAISE, repo, usePage, waitIdle,
        waitSaved} from './support.mjs';

// Waits until a service worker of this version controls the page.
async function waitControlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller &&
                                   navigator.serviceWorker.controller.state === 'activated',
                             null, {timeout: 15000, polling: 50});
}

// The hash in the address of the program's script, which names the version the page runs.
const scriptVersion = page => page.evaluate(() => new URL(document.querySelector('script[src^="rangebrush.js"]').src).search);

let dir;
const site = usePage({dir: () => {
  // A copy of the page of its own, which the last test changes.
  dir = mkdtempSync(join(tmpdir(), 'rb-page-'));
  cpSync(pageDir, dir, {recursive: true});
  return dir;
}});
after(() => {
  if (dir) rmSync(dir, {recursive: true, force: true});
});

describe('the page kept for offline use', () => {
  let context, page, fingers;
  before(async () => ({context, page, fingers} = await editorSession(site)));
  after(async () => context?.close());

  test('the manifest names the app, a standalone display and icons of 192 and 512 pixels', async () => {
    const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
    const response = await page.request.get(href);
    assert.equal(response.headers()['content-type'], 'application/manifest+json');
    const manifest = await response.json();
    assert.equal(manifest.name, 'Range Brush');
    assert.ok(manifest.short_name);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'any');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
    for (const size of [192, 512]) {
      const icon = manifest.icons.find(i => i.sizes === `${size}x${size}`);
      assert.ok(icon, `an icon of ${size} px`);
      const png = await (await page.request.get(new URL(icon.src, href).href)).body();
      assert.equal(png.readUInt32BE(16), size, 'width');
      assert.equal(png.readUInt32BE(20), size, 'height');
    }
  });

  test('the hashed files may be kept for good; the page and the worker are asked for again', async () => {
    const script = await page.evaluate(() => document.querySelector('script[src^="rangebrush.js"]').src);
    assert.match((await page.request.get(script)).headers()['cache-control'], /immutable/);
    // A hash that is not the file's must not be kept.
    const wrong = script.replace(/v=[0-9a-f]+/, 'v=0000000000000000');
    assert.equal((await page.request.get(wrong)).headers()['cache-control'], 'no-cache');
    for (const name of ['', 'sw.js'])
      assert.equal((await page.request.get(site.server.url + name)).headers()['cache-control'], 'no-cache', name);
  });

  test('with the network off a reload opens the editor with every slot', async () => {
    // Slot 1: row 0 raised; slot 3: row 2 called.
    const row = r => Array.from({length: 13}, (_, c) => cell(r, c));
    await fingers.swipe(row(0));
    await waitIdle(page);
    await fingers.tap(controls.tab(3));
    await waitIdle(page);
    await fingers.tap(controls.call(100));
    await fingers.swipe(row(2));
    await waitIdle(page);
    await waitSaved(page);
    await waitControlled(page);
    // A file the page fetches only when it needs it (the equity table) is kept once it came.
    const tableBytes = () => page.evaluate(() => fetch('preflop-equity.bin').then(r => r.ok ? r.arrayBuffer() : null)
                                                 .then(b => b && b.byteLength, () => 'failed'));
    const online = await tableBytes();
    assert.ok(online > 0, `the table came: ${online}`);

    await context.setOffline(true);
    try {
      await page.reload();
      await waitIdle(page);
      assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'served by the worker');
      // The network is really off for the page and its worker: what the worker does not keep fails.
      assert.equal(await page.evaluate(() => fetch('sw.js').then(() => 'fetched', () => 'failed')), 'failed');
      assert.equal(await tableBytes(), online, 'the equity table is there offline');
      // The page starts on slot 1.
      for (let c = 0; c < 13; c += 4) assert.ok(near(await cellColour(page, 0, c), RAISE), `slot 1, cell ${c}`);
      await fingers.tap(controls.tab(3));
      await waitIdle(page);
      for (let c = 0; c < 13; c += 4) assert.ok(near(await cellColour(page, 2, c), CALL), `slot 3, cell ${c}`);
      // Painting offline is kept as well.
      await fingers.swipe([cell(4, 0), cell(4, 1)]);
      await waitIdle(page);
      await waitSaved(page);
    } finally {
      await context.setOffline(false);
    }
  });

  test('a new version installs in the background, says so, and opens on the next load', async () => {
    await waitControlled(page);
    const before = await scriptVersion(page);
    // A new build: the program's script differs by one comment, and the page is stamped again.
    appendFileSync(join(dir, 'rangebrush.js'), '\n// another build\n');
    execFileSync('python3', [join(repo, 'web', 'stamp_page.py'), join(repo, 'web'), dir]);

    // The running page keeps its version and shows the notice once the new one is ready.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
    await page.waitForSelector('#update.shown', {timeout: 15000});
    assert.equal(await scriptVersion(page), before);
    assert.match(await page.textContent('#update'), /new version/);

    // The notice's button loads the page again, now the new version (from the worker's cache).
    await page.click('#update-now');
    await waitIdle(page);
    assert.notEqual(await scriptVersion(page), before);
    assert.equal(await page.isVisible('#update'), false);
    // The slots survived the change of version.
    assert.ok(near(await cellColour(page, 0, 0), RAISE));
  });
});
