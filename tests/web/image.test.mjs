// The page decodes images it did not decode at start-up (a downloaded bundle's) with its own PNG
// decoder, and still reads its packaged ones from their start-up bitmaps. Each file is handed to
// the program's diagnostic entry rb_web_decode_png, which decodes it as a sprite's image is
// decoded and reports the size and one pixel.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {deflateSync} from 'node:zlib';

import {launch, openEditor, phone, repo, servePage} from './support.mjs';

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  Buffer.from(data).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
const ADAM7 = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];
// A PNG of width x height whose pixel (x, y) is the bytes sample(x, y) (whole bytes a pixel),
// unfiltered, optionally Adam7-interlaced, with extra chunks before the image data.
function png({width, height, depth, colour, adam7 = false, sample, before = []}) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([depth, colour, 0, 0, adam7 ? 1 : 0], 8);
  const raw = [];
  for (const [x0, y0, dx, dy] of adam7 ? ADAM7 : [[0, 0, 1, 1]]) {
    if (x0 >= width || y0 >= height) continue;
    for (let y = y0; y < height; y += dy) {
      raw.push(0);
      for (let x = x0; x < width; x += dx) raw.push(...sample(x, y));
    }
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        ...before.map(([type, data]) => chunk(type, data)),
                        chunk('IDAT', deflateSync(Buffer.from(raw))), chunk('IEND', [])]);
}

let server, browser, context, page;
before(async () => {
  server = await servePage();
  browser = await launch();
  context = await browser.newContext(phone);
  page = await openEditor(context, server.url);
});
after(async () => {
  await context?.close();
  await browser?.close();
  await server?.stop();
});

// {width, height, rgba} of pixel (x, y), or null when the page refuses the file.
async function decode(bytes, x, y) {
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

test('images the page did not see at start-up decode as the desktop decodes them', async () => {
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
    assert.deepEqual(got.rgba, c.rgba, c.what);
  }
});

test('a packaged image still comes from its start-up bitmap, and a damaged file is refused', async () => {
  const packaged = readFileSync(join(repo, 'resources', 'CommonImage', 'CardImage', '2d.png'));
  const got = await decode(packaged, 0, 0);
  assert.deepEqual([got?.width, got?.height], [packaged.readUInt32BE(16), packaged.readUInt32BE(20)]);

  const good = png({width: 4, height: 4, depth: 8, colour: 2, sample: () => [1, 2, 3]});
  assert.ok(await decode(good, 3, 3));
  const badChecksum = Buffer.from(good);
  const idatEnd = good.indexOf('IEND') - 8;  // the last byte of the Adler-32, before the IDAT's CRC
  badChecksum[idatEnd - 1] ^= 1;
  badChecksum.writeUInt32BE(crc32(badChecksum.subarray(good.indexOf('IDAT'), idatEnd)), idatEnd);
  assert.equal(await decode(badChecksum, 0, 0), null);
  assert.equal(await decode(good.subarray(0, good.length - 20), 0, 0), null);
});
