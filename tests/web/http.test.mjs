// The page's GET never holds the page up: while a request waits for its answer, the frame loop
// goes on and a finger still paints; the answer, a failure status, a time-out and an answer
// past the size cap each end the request with the app client's own callback. A bundle arrives
// byte for byte, and a damaged one is refused.
import assert from 'node:assert/strict';
import {once} from 'node:events';
import {createServer} from 'node:http';
import {crc32, deflateRawSync} from 'node:zlib';
import {after, before, describe, test} from 'node:test';

import {cell, cellColour, editorSession, near, png, RAISE, usePage} from './support.mjs';


// The app client's size cap (the engine's default), which the endless answer must pass.
const CAP = 64 * 1024 * 1024;
const GREETING = 'こんにちは, ranges';

// A zip archive of entries {name, data, deflate, declared}: stored, or deflated when `deflate`
// is set; `declared` overrides the size the archive states (as a bomb understates it).
function zip(entries) {
  const locals = [], directory = [];
  let offset = 0;
  for (const {name, data, deflate = false, declared = data.length} of entries) {
    const nameBytes = Buffer.from(name), crc = crc32(data);
    const stored = deflate ? deflateRawSync(data) : data;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(deflate ? 8 : 0, 8);
    local.writeUInt16LE(0x21, 12);  // 1 January 1980
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(stored.length, 18);
    local.writeUInt32LE(declared, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(deflate ? 8 : 0, 10);
    central.writeUInt16LE(0x21, 14);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(stored.length, 20);
    central.writeUInt32LE(declared, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, nameBytes, stored);
    directory.push(central, nameBytes);
    offset += 30 + nameBytes.length + stored.length;
  }
  const size = directory.reduce((n, b) => n + b.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(size, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, ...directory, end]);
}

// Every byte value, the ones that text decoding would change among them, and the damaged copy
// of the same bundle with one byte of that data changed. The same deflated, with an image the
// browser decodes; a copy whose deflated data are damaged; and a bomb: 80 MiB of zeros that
// state 100 bytes, past the loader's 64 MiB an entry, which the page stops while inflating.
const EVERY_BYTE = Buffer.from(Array.from({length: 512}, (_, i) => i % 256));
const BUNDLE = zip([{name: 'data/every-byte.bin', data: EVERY_BYTE}]);
const DAMAGED = Buffer.from(BUNDLE);
DAMAGED[30 + 'data/every-byte.bin'.length + 200] ^= 0x01;
const IMAGE = png({width: 3, height: 2, depth: 8, colour: 6, sample: (x, y) => [200, 10 * x, 10 * y, 255]});
const DEFLATED = zip([{name: 'data/every-byte.bin', data: EVERY_BYTE, deflate: true},
                      {name: 'images/dot.png', data: IMAGE, deflate: true}]);
const DAMAGED_DEFLATE = Buffer.from(DEFLATED);
DAMAGED_DEFLATE.fill(0xff, 30 + 'data/every-byte.bin'.length + 4, 30 + 'data/every-byte.bin'.length + 12);
// A megabyte that does not compress: it reaches the page in many pieces of the answer, and is
// inflated in many pieces again, each of which must land in its place for the checksum to hold.
const LARGE = Buffer.alloc(1 << 20);
for (let i = 0, x = 1; i < LARGE.length; ++i) LARGE[i] = (x = (Math.imul(x, 1103515245) + 12345) >>> 0) >>> 24;
const BOMB = zip([{name: 'zeros.bin', data: Buffer.alloc(80 << 20), deflate: true, declared: 100}]);
const BUNDLES = {'sound.zip': BUNDLE, 'damaged.zip': DAMAGED, 'deflated.zip': DEFLATED,
                 'damaged-deflate.zip': DAMAGED_DEFLATE, 'bomb.zip': BOMB,
                 'large.zip': zip([{name: 'data/large.bin', data: LARGE, deflate: true}])};

// A server of its own, another origin that allows the page, so that each answer can be held,
// stalled or made endless. It notes which requests arrived and which connections the page
// dropped.
function startServer() {
  const state = {arrived: new Set(), closed: new Set(), hold: null, answered: false};
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    state.arrived.add(path);
    response.on('close', () => state.closed.add(path));
    const head = (status, type = 'text/plain; charset=utf-8') =>
        response.writeHead(status, {'Content-Type': type, 'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store'});
    if (path == '/slow') {
      // Answered when the test says so, or after a while in any case, so that a page that
      // waits for the answer fails the test rather than holding it up for good.
      Promise.race([state.hold, new Promise(resolve => setTimeout(resolve, 8000))]).then(() => {
        state.answered = true;
        head(200);
        response.end(GREETING);
      });
    } else if (path == '/missing') {
      head(404);
      response.end('not here');
    } else if (path == '/silent') {
      // Never answers.
    } else if (path == '/stalled') {
      // Starts the body and never finishes it.
      head(200);
      response.write('the first half');
    } else if (path == '/endless') {
      head(200, 'application/octet-stream');
      const chunk = Buffer.alloc(1 << 20, 0x61);
      const more = () => {
        while (!response.destroyed && response.write(chunk)) {}
      };
      response.on('drain', more);
      more();
    } else if (path.startsWith('/bundle/')) {
      head(200, 'application/zip');
      response.end(BUNDLES[path.substring('/bundle/'.length)]);
    } else {
      head(404);
      response.end();
    }
  });
  server.listen(0, '127.0.0.1');
  return {server, state, ready: once(server, 'listening')};
}

// Starts a GET with the app's client in the page (see web/WebHttpProbe.cpp).
async function startGet(page, url, timeoutSeconds) {
  await page.evaluate(({url, timeoutSeconds}) => {
    const size = lengthBytesUTF8(url) + 1, text = Module._malloc(size);
    stringToUTF8(url, text, size);
    Module._rb_web_http_probe(text, timeoutSeconds);
    Module._free(text);
  }, {url, timeoutSeconds});
}

async function startBundle(page, name, url) {
  await page.evaluate(({name, url}) => {
    const copy = t => {
      const size = lengthBytesUTF8(t) + 1, text = Module._malloc(size);
      stringToUTF8(t, text, size);
      return text;
    };
    const a = copy(name), b = copy(url);
    Module._rb_web_bundle_probe(a, b);
    Module._free(a);
    Module._free(b);
  }, {name, url});
}

async function outcome(page, timeout = 15000) {
  const handle = await page.waitForFunction(() => Module.rb.httpProbe && 'ok' in Module.rb.httpProbe && Module.rb.httpProbe,
                                            null, {timeout, polling: 20});
  return handle.jsonValue();
}

async function waitFor(condition, what, ms = 10000) {
  const end = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise(resolve => setTimeout(resolve, 10));
  }
}

const site = usePage();
let api, base;
before(async () => {
  api = startServer();
  await api.ready;
  base = `http://127.0.0.1:${api.server.address().port}`;
});
after(async () => {
  api?.server.closeAllConnections();
  api?.server.close();
});

describe('a GET from the page', {timeout: 120000}, () => {
  let context, page, fingers;
  before(async () => ({context, page, fingers} = await editorSession(site)));
  after(async () => context?.close());

  test('waits for a slow answer while the page runs its frames and paints', async () => {
    let answer;
    api.state.hold = new Promise(resolve => { answer = resolve; });
    await startGet(page, `${base}/slow`, 20);
    await waitFor(() => api.state.arrived.has('/slow'), 'the request to reach the server');
    // The request is out and unanswered: the page still answers scripts, runs frames and paints
    // the cell a finger taps.
    const frames = await page.evaluate(() => Module.rb.stats.frames);
    await page.waitForFunction(seen => Module.rb.stats.frames > seen + 5, frames, {timeout: 5000, polling: 20});
    await fingers.tap(cell(6, 6));
    const deadline = Date.now() + 5000;
    while (!near(await cellColour(page, 6, 6), RAISE)) {
      assert.ok(Date.now() < deadline, 'the tapped cell is painted while the request waits');
      await new Promise(resolve => setTimeout(resolve, 20));
    }
    assert.equal(api.state.answered, false, 'the page went on before the server answered');
    assert.deepEqual(await page.evaluate(() => Module.rb.httpProbe), {}, 'no callback before the answer');
    const answeredAt = await page.evaluate(() => performance.now());
    answer();
    const result = await outcome(page);
    assert.deepEqual({ok: result.ok, text: result.text}, {ok: true, text: GREETING});
    assert.ok(result.atMs > answeredAt, 'the success came after the answer');
  });

  // Each ends in the error callback with the failure's description; the page drops what it no
  // longer reads.
  const failures = [
    {path: '/missing', timeout: 10, text: 'HTTP 404'},
    {path: '/silent', timeout: 0.5, text: 'timeout: no answer within the time-out', dropped: true},
    {path: '/stalled', timeout: 0.5, text: 'timeout: no answer within the time-out', dropped: true},
    {path: '/endless', timeout: 60, text: `too large: the response is larger than ${CAP} bytes`, dropped: true},
  ];
  for (const {path, timeout, text, dropped} of failures) {
    test(`${path} ends in the error callback with "${text}"`, async () => {
      await startGet(page, base + path, timeout);
      const result = await outcome(page, 30000);
      assert.deepEqual({ok: result.ok, text: result.text}, {ok: false, text});
      if (dropped) await waitFor(() => api.state.closed.has(path), `the page to drop ${path}`);
    });
  }

  test('a bundle arrives byte for byte and loads, inflated and its image decoded by the browser; damage and a bomb are refused', async () => {
    const cases = [
      ['sound', 'sound.zip', true, 'loaded'],
      ['damaged', 'damaged.zip', false, 'failed'],
      ['deflated', 'deflated.zip', true, 'loaded 3 x 2 200,0,0,255'],
      ['damaged-deflate', 'damaged-deflate.zip', false, 'failed'],
      ['bomb', 'bomb.zip', false, 'failed'],
      ['large', 'large.zip', true, 'loaded'],
    ];
    for (const [name, file, ok, text] of cases) {
      await startBundle(page, name, `${base}/bundle/${file}`);
      const result = await outcome(page);
      assert.deepEqual({ok: result.ok, text: result.text}, {ok, text}, file);
    }
  });
});
