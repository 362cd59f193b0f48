// The page's start-up order, on a landscape phone: the program, its resources and the store are
// asked for by the page's HTML before the program's script has run; the files no first screen
// shows (the drill's card faces, the settings' banners) are not in the start-up pack and come only
// once the editor is on screen, after which they decode as the drill's sprites do.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {editorSession, pageDir, repo, usePage} from './support.mjs';

// The paths a pack holds (see pack_resources.py: a 32-bit length, then a JSON index).
function packPaths(name) {
  const pack = readFileSync(join(pageDir, name));
  return JSON.parse(pack.subarray(4, 4 + pack.readUInt32LE(0)).toString('utf8')).map(entry => entry[0]);
}

const site = usePage();

describe('the page starting', () => {
  let context, page, requests;
  before(async () => {
    requests = [];
    ({context, page} = await editorSession(site, undefined, c => c.on('request', r => r.serviceWorker() || requests.push(r.url()))));
  });
  after(async () => context?.close());

  test('the start-up pack holds what the editor shows; the card faces and banners come after it', async () => {
    const first = packPaths('resources.pack'), later = packPaths('resources-later.pack');
    assert.ok(first.includes('Layout/Title/Layout_Title.json') && first.includes('L4/WhiteRect.png'));
    assert.ok(!first.some(p => p.startsWith('CommonImage/') || p.startsWith('Layout/Popup_Setting/')), first.join());
    assert.ok(later.includes('CommonImage/CardImage/As.png') && later.includes('Layout/Popup_Setting/QuendrixBanner.png'));

    await page.waitForFunction(() => Module.rb.marks.laterReady, null, {timeout: 10000});
    const marks = await page.evaluate(() => Module.rb.marks);
    const started = await page.evaluate(() => Object.fromEntries(performance.getEntriesByType('resource')
      .map(e => [new URL(e.name).pathname.slice(1), e.startTime])));
    // Asked for by the page's HTML, before the program's script ran.
    for (const name of ['rangebrush.wasm', 'resources.pack'])
      assert.ok(started[name] < marks.scriptStart, `${name} at ${started[name]} ms, the script at ${marks.scriptStart} ms`);
    assert.ok(marks.compiled <= marks.instantiated && marks.imagesDecoded <= marks.ready && marks.storeRead <= marks.ready);
    assert.ok(started['resources-later.pack'] > marks.editorPresented, 'the later pack waits for the editor');
    // The page asks once (the service worker, registered after it, finds it in the browser's cache).
    assert.equal(requests.filter(u => u.includes('resources-later.pack')).length, 1);
  });

  test('a card face then decodes as the drill decodes its sprites', async () => {
    const card = readFileSync(join(repo, 'resources', 'CommonImage', 'CardImage', 'As.png'));
    const size = await page.evaluate(bytes => {
      const at = Module._malloc(bytes.length), out = Module._malloc(24);
      Module.HEAPU8.set(bytes, at);
      const ok = Module._rb_web_decode_png(at, bytes.length, 0, 0, out);
      const size = [Module.HEAP32[out >> 2], Module.HEAP32[(out >> 2) + 1]];
      Module._free(at);
      Module._free(out);
      return ok ? size : null;
    }, [...card]);
    assert.deepEqual(size, [card.readUInt32BE(16), card.readUInt32BE(20)]);
  });
});
