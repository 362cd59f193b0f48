// What the browser tests and benchmarks share: the page's server, the machine's chromium, a
// phone-sized touch screen, and the app's design coordinates turned into the page's.
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {accessSync, constants, existsSync} from 'node:fs';
import {delimiter, dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {deflateSync} from 'node:zlib';
import {after, before} from 'node:test';
import {chromium} from 'playwright-core';

export const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pageDir = process.env.RB_WEB_PAGE || join(repo, 'build-web');
// The browser: RB_CHROMIUM when set, else the first chromium on PATH (Debian's is /usr/bin/chromium).
function findChromium() {
  if (process.env.RB_CHROMIUM) return process.env.RB_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return '/usr/bin/chromium';
}
export const chromiumPath = findChromium();

// A program of the desktop build, and the reason to skip a test that needs it (false: run it).
// Named by RB_DESKTOP_BUILD (as `make test-web` does), a missing program fails its test rather
// than skipping it, so a build that did not make it is not taken for a pass; without the
// variable, the tests look in build/ and skip when the desktop program was never built there.
export function desktopProgram(...path) {
  const file = join(repo, process.env.RB_DESKTOP_BUILD || 'build', ...path);
  const skip = !process.env.RB_DESKTOP_BUILD && !existsSync(file) && `no ${path.at(-1)} in the normal build`;
  return {file, skip};
}

// A landscape phone: 844 x 390 CSS pixels at device scale 3, touch only.
export const phone = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

// Starts the page's server (on the built page, or on the page in dir); resolves to {url, stop}.
// The port is one the system picks free, so that test files run side by side (and other runs on
// the same machine) never meet on one; RB_WEB_TEST_PORT asks for the first free port from a
// given number instead.
export async function servePage(dir = pageDir) {
  if (!existsSync(join(dir, 'index.html'))) throw new Error(`no page in ${dir}: run make web first`);
  const first = Number(process.env.RB_WEB_TEST_PORT || 0);
  for (let port = first; port < first + 20; ++port) {
    const server = spawn(process.execPath, [join(repo, 'scripts', 'web-serve.mjs'), dir, String(port)],
                         {stdio: ['ignore', 'pipe', 'pipe']});
    const url = await new Promise(resolve => {
      let text = '';
      server.stdout.on('data', chunk => {
        text += chunk;
        const match = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
        if (match) resolve(match[0]);
      });
      server.on('exit', () => resolve(null));
    });
    if (url) {
      // The server goes with this process, however it ends.
      const stopNow = () => server.exitCode === null && server.kill('SIGTERM');
      process.on('exit', stopNow);
      return {url, stop: async () => {
        process.off('exit', stopNow);
        if (server.exitCode === null) {
          server.kill('SIGTERM');
          await once(server, 'exit');
        }
      }};
    }
    if (first === 0) break;
  }
  throw new Error(first ? `no free port for the page server from ${first}` : 'the page server did not start');
}

// Chromium refuses to start its sandbox as root (as in a CI container); any other user keeps it.
export async function launch() {
  const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({executablePath: chromiumPath, args});
}

// The page's server and a chromium for the file that calls this: node:test hooks start them
// before its tests and stop them after; the returned object's `server` and `browser` are set once
// they run. `dir` (called in the hook) names the page to serve; `ready(site)`, if given, runs in the
// same hook once both are up (node:test starts a file's top-level hooks without waiting for each other).
export function usePage({dir = () => pageDir, ready = async () => {}} = {}) {
  const site = {server: undefined, browser: undefined};
  before(async () => {
    site.server = await servePage(dir());
    site.browser = await launch();
    await ready(site);
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.stop();
  });
  return site;
}

// A fresh context of `options` on the site's browser, the editor opened in it and fingers on
// that page; `prepare` sees the context before the page opens. Resolves to {context, page, fingers}.
export async function editorSession(site, options = phone, prepare = () => {}) {
  const context = await site.browser.newContext(options);
  await prepare(context);
  const page = await openEditor(context, site.server.url);
  const fingers = await Fingers.on(page);
  return {context, page, fingers};
}

// Opens the page and waits until the editor is drawn and the page is idle (no frame asked for).
export async function openEditor(context, url) {
  const page = await context.newPage();
  page.on('pageerror', e => console.error('page error:', e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.rb && Module.rb.marks.editorPresented, null,
                             {timeout: 20000, polling: 50});
  await waitIdle(page);
  return page;
}

// Waits until the page has drawn and has asked for no animation frame for `quietMs`, and none is
// still to come: on a busy machine one long task can hold back a frame already asked for past
// `quietMs`, which must not count as quiet.
export async function waitIdle(page, quietMs = 300) {
  await page.waitForFunction(quiet => {
    const rb = window.Module && Module.rb;
    if (!rb || !rb.marks.firstPresent || rb.stats.frameAsked) return false;
    return performance.now() - Math.max(rb.stats.lastRequestMs, rb.stats.lastPresentMs) > quiet;
  }, quietMs, {timeout: 20000, polling: 50});
}

// Where a script target is on the page, in CSS pixels: a node path suffix ("Parent/AKs/ClickTarget")
// or "x,y" in design units, resolved by the program as the desktop's scripts resolve it.
export async function locate(page, target) {
  if (typeof target != 'string') return target;
  const point = await page.evaluate(t => {
    const size = lengthBytesUTF8(t) + 1;
    const text = Module._malloc(size), xy = Module._malloc(8);
    stringToUTF8(t, text, size);
    const ok = Module._rb_web_target(text, xy);
    const x = Module.HEAPF32[xy >> 2], y = Module.HEAPF32[(xy >> 2) + 1];
    Module._free(text);
    Module._free(xy);
    const canvas = document.getElementById('canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    return ok ? {x: x / ratio, y: y / ratio} : null;
  }, target);
  if (!point) throw new Error(`no such target on the page: ${target}`);
  return point;
}

const RANKS = 'AKQJT98765432';
// The hand of chart cell (row, column), row 0 the top (AA..A2s), and the cell's target.
export function hand(row, column) {
  if (row == column) return RANKS[row] + RANKS[row];
  return row < column ? RANKS[row] + RANKS[column] + 's' : RANKS[column] + RANKS[row] + 'o';
}
export function cell(row, column) { return `Parent/${hand(row, column)}/ClickTarget`; }

export const controls = {
  tab: n => `Tab/${n}/ClickTarget`,
  load: 'Load/ClickTarget',
  settings: 'Setting/ClickTarget',
  loadSlot: n => `Popup_RangeCopy/${n}/ClickTarget`,
  english: 'Language/English/ClickTarget',
  japanese: 'Language/Japanese/ClickTarget',
  settingsBack: 'ButtonBack/ClickTarget',
  raise: p => `Raise/${p}/ClickTarget`,
  call: p => `Call/${p}/ClickTarget`,
};

// Touch input through the DevTools protocol: each finger its own touch point, at a target or a
// CSS point.
export class Fingers {
  constructor(page, session) {
    this.page = page;
    this.session = session;
  }
  static async on(page) { return new Fingers(page, await page.context().newCDPSession(page)); }
  async send(type, points) {
    const touchPoints = [];
    for (const p of points) {
      const at = await locate(this.page, p.target ?? p);
      touchPoints.push({x: at.x, y: at.y, id: p.id ?? 0, radiusX: 4, radiusY: 4, force: 1});
    }
    await this.session.send('Input.dispatchTouchEvent', {type, touchPoints});
  }
  // One finger pressed at the first point, moved through the others (one event each) and
  // lifted at the last.
  async swipe(points) {
    const at = [];
    for (const p of points) at.push(await locate(this.page, p));
    await this.send('touchStart', [at[0]]);
    for (const p of at.slice(1)) await this.send('touchMove', [p]);
    await this.send('touchEnd', []);
  }
  async tap(point) { await this.swipe([point]); }
}

// A mouse stroke: pressed at the first target, moved through the others (in `steps` events each)
// and released at the last.
export async function mouseStroke(page, targets, steps = 1) {
  const points = [];
  for (const target of targets) points.push(await locate(page, target));
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  for (const p of points.slice(1)) await page.mouse.move(p.x, p.y, {steps});
  await page.mouse.up();
}

// The canvas pixel (RGB) under a CSS point.
export async function pixelAt(page, point) {
  return page.evaluate(({x, y}) => {
    const canvas = document.getElementById('canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const data = canvas.getContext('2d').getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, point);
}

// A mouse that passes over a cell and leaves the chart: no cell stays under the pointer, so the
// cells show their resting colours (the readout is docked beside the chart and covers none).
export async function clearReadout(page) {
  const centre = await locate(page, cell(6, 6));
  await page.mouse.move(centre.x, centre.y);
  await page.mouse.move(2, 2);
  await waitIdle(page, 100);
}

// A chart cell's colour, sampled in its upper left part, beside its label.
export async function cellColour(page, row, column) {
  const centre = await locate(page, cell(row, column));
  const right = await locate(page, cell(row, column == 12 ? 11 : column + 1));
  const below = await locate(page, cell(row == 12 ? 11 : row + 1, column));
  const w = Math.abs(right.x - centre.x), h = Math.abs(below.y - centre.y);
  return pixelAt(page, {x: centre.x - 0.35 * w, y: centre.y - 0.28 * h});
}

// Every entry of the page's store in IndexedDB, read from the database itself.
export async function storedEntries(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('rangebrush', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const transaction = open.result.transaction('prefs', 'readonly');
      const keys = transaction.objectStore('prefs').getAllKeys();
      const values = transaction.objectStore('prefs').getAll();
      transaction.oncomplete = () => {
        const out = {};
        keys.result.forEach((k, i) => { out[k] = String(values.result[i]); });
        open.result.close();
        resolve(out);
      };
    };
  }));
}

// Waits until every save the page started has landed in IndexedDB.
export async function waitSaved(page) {
  await page.waitForFunction(() => Module.rb.commits.done + Module.rb.commits.failed >= Module.rb.commits.started,
                             null, {timeout: 10000, polling: 20});
}

// The chart's action colours as drawn, and whether a pixel is one of them (blending and the
// canvas's rounding move a channel by a few levels).
export const RAISE = [220, 75, 44];
export const FOLD = [86, 102, 123];
export const CALL = [37, 149, 63];
export function near(actual, expected, tolerance = 12) {
  return actual.every((v, i) => Math.abs(v - expected[i]) <= tolerance);
}

// PNG files made here, for the tests of the page's image decoding.
const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
export function crc32(bytes) {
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
export function png({width, height, depth, colour, adam7 = false, sample, before = []}) {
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
