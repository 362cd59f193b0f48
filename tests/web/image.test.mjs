// The browser decodes the images the page did not see at start-up (a downloaded bundle's) once
// they are handed to ImageDecoder::PreparePngs, as the bundle loader does, and the page still
// reads its packaged ones from their start-up bitmaps. Each file goes through the program's
// diagnostic entries: rb_web_prepare_png, then rb_web_decode_png, which decodes it as a
// sprite's image is decoded and reports the size and one pixel.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, test} from 'node:test';

import {crc32, openEditor, phone, png, repo, usePage} from './support.mjs';

let context, page;
usePage({ready: async ({browser, server}) => {
  context = await browser.newContext(phone);
  page = await openEditor(context, server.url);
}});
after(async () => context?.close());

// {width, height, rgba} of pixel (x, y), or null when the page refuses the file. A packaged file
// (`prepare` false) is decoded as it is, from its start-up bitmap.
async function decode(bytes, x, y, prepare = true) {
  if (prepare) {
    await page.evaluate(data => {
      const bytes = Module._malloc(data.length);
      Module.HEAPU8.set(data, bytes);
      Module._rb_web_prepare_png(bytes, data.length);
      Module._free(bytes);
    }, [...bytes]);
    await page.waitForFunction(() => Module.rb.imagePrepared, null, {timeout: 10000, polling: 20});
  }
  return page.evaluate(([data, x, y]) => {
    const bytes = Module._malloc(data.length), out = Module._malloc(24);
    Module.HEAPU8.set(data, bytes);
    const ok = Module._rb_web_decode_png(bytes, data.length, x, y, out);
    const v = Array.from(Module.HEAP32.subarray(out >> 2, (out >> 2) + 6));
    Module._free(bytes);
    Module._free(out);
    return ok ? {width: v[0], height: v[1], rgba: v.slice(2)} : null;
  }, [[...bytes], x, y]);
}

test('images the page did not see at start-up decode in the browser as the desktop decodes them', async () => {
  const cases = [
    {what: 'a palette with transparency',
     file: png({width: 3, height: 2, depth: 8, colour: 3, sample: (x, y) => [(x + y) % 3],
                before: [['PLTE', [255, 0, 0, 0, 255, 0, 0, 0, 255]], ['tRNS', [0x80]]]}),
     at: [0, 0], rgba: [255, 0, 0, 128]},
    {what: 'the same, an opaque entry', file: null, at: [2, 0], rgba: [0, 0, 255, 255]},
    {what: 'grey at 16 bits, interlaced',
     file: png({width: 9, height: 9, depth: 16, colour: 0, adam7: true, sample: (x, y) => [x * 16 + y, 7]}),
     at: [5, 3], rgba: [83, 83, 83, 255]},
    {what: 'RGBA, odd width', file: png({width: 7, height: 3, depth: 8, colour: 6, sample: (x, y) => [x, y, 200, 10 * x]}),
     at: [6, 2], rgba: [6, 2, 200, 60]},
  ];
  let last;
  for (const c of cases) {
    last = c.file ?? last;
    const got = await decode(last, ...c.at);
    assert.ok(got, `${c.what}: refused`);
    // The browser's canvas keeps pixels premultiplied by alpha, so under partial alpha a colour
    // comes back only as exact as its premultiplied value; that is what gets drawn.
    const premultiplied = rgba => rgba.slice(0, 3).map(v => Math.round(v * rgba[3] / 255)).concat(rgba[3]);
    const [want, have] = [premultiplied(c.rgba), premultiplied(got.rgba)];
    assert.ok(have.every((v, i) => Math.abs(v - want[i]) <= 1), `${c.what}: ${got.rgba} for ${c.rgba}`);
  }
});

test('a packaged image still comes from its start-up bitmap, and a damaged file is refused', async () => {
  const packaged = readFileSync(join(repo, 'resources', 'CommonImage', 'CardImage', '2d.png'));
  const got = await decode(packaged, 0, 0, false);
  assert.deepEqual([got?.width, got?.height], [packaged.readUInt32BE(16), packaged.readUInt32BE(20)]);

  const good = png({width: 4, height: 4, depth: 8, colour: 2, sample: () => [1, 2, 3]});
  assert.ok(await decode(good, 3, 3));
  // Image data that are no deflate stream, with the chunk's CRC right.
  const damaged = Buffer.from(good);
  const idat = good.indexOf('IDAT'), idatEnd = good.indexOf('IEND') - 8;
  damaged.fill(0xff, idat + 4, idatEnd);
  damaged.writeUInt32BE(crc32(damaged.subarray(idat, idatEnd)), idatEnd);
  assert.equal(await decode(damaged, 0, 0), null);
  assert.equal(await decode(good.subarray(0, good.length - 20), 0, 0), null);
});
