// What the browser tests and benchmarks share: the page's server, the machine's chromium, a
// phone-sized touch screen, and the app's design coordinates turned into the page's.
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {existsSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

export const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pageDir = process.env.RB_WEB_PAGE || join(repo, 'build-web');
export const chromiumPath = process.env.RB_CHROMIUM || '/usr/bin/chromium';

// A landscape phone: 844 x 390 CSS pixels at device scale 3, touch only.
export const phone = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

// Starts the page's server on the first free loopback port from RB_WEB_TEST_PORT (18450 unless
// set); resolves to {url, stop}.
export async function servePage() {
  if (!existsSync(join(pageDir, 'index.html'))) throw new Error(`no page in ${pageDir}: run make web first`);
  const first = Number(process.env.RB_WEB_TEST_PORT || 18450);
  for (let port = first; port < first + 20; ++port) {
    const server = spawn(process.execPath, [join(repo, 'scripts', 'web-serve.mjs'), pageDir, String(port)],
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
    if (url) return {url, stop: async () => { if (server.exitCode === null) { server.kill('SIGTERM'); await once(server, 'exit'); } }};
  }
  throw new Error(`no free port for the page server from ${first}`);
}

export async function launch() {
  return chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
}

// Opens the page and waits until the editor is drawn and the page is idle (no frame asked for).
export async function openEditor(context, url) {
  const page = await context.newPage();
  page.on('pageerror', e => console.error('page error:', e.message));
  await page.goto(url);
  await waitIdle(page);
  return page;
}

// Waits until the page has drawn and has asked for no animation frame for `quietMs`.
export async function waitIdle(page, quietMs = 300) {
  await page.waitForFunction(quiet => {
    const rb = window.Module && Module.rb;
    if (!rb || !rb.marks.firstPresent) return false;
    return performance.now() - Math.max(rb.stats.lastRequestMs, rb.stats.lastPresentMs) > quiet;
  }, quietMs, {timeout: 20000, polling: 50});
}

// The page's CSS pixel of a point in design units (origin at the centre, y up): the camera
// shows 720 units of height, centred.
export function toPage(viewport, x, y) {
  const scale = viewport.height / 720;
  return {x: viewport.width / 2 + x * scale, y: viewport.height / 2 - y * scale};
}

// The centre of chart cell (row, column), row 0 the top (AA..A2), in design units.
export function cell(row, column) { return {x: -593.5 + 85 * column, y: 292 - 43 * row}; }

export const controls = {
  tab: n => ({x: [-237, -135, -33, 69][n - 1], y: 338}),
  load: {x: 373, y: 338},
  settings: {x: 616, y: 338},
  loadSlot: n => ({x: n % 2 ? -118 : 118, y: n <= 2 ? 48 : -26}),
  english: {x: -106, y: 50},
  japanese: {x: 106, y: 50},
  settingsBack: {x: -256, y: 164},
  raise: p => ({x: -500 + 62 * (p / 25), y: -302}),
  reset: {x: 557, y: -219},
};

// Touch input through the DevTools protocol: each finger its own touch point.
export class Fingers {
  constructor(session, viewport) {
    this.session = session;
    this.viewport = viewport;
  }
  static async on(page) {
    return new Fingers(await page.context().newCDPSession(page), page.viewportSize());
  }
  async send(type, points) {
    await this.session.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(p => ({...toPage(this.viewport, p.x, p.y), id: p.id ?? 0, radiusX: 4, radiusY: 4, force: 1})),
    });
  }
  // One finger pressed at the first point, moved through the others (one event each) and
  // lifted at the last.
  async swipe(points) {
    await this.send('touchStart', [points[0]]);
    for (const p of points.slice(1)) await this.send('touchMove', [p]);
    await this.send('touchEnd', []);
  }
  async tap(point) { await this.swipe([point]); }
}

// The canvas pixel (RGB) under a design point.
export async function pixelAt(page, point) {
  const p = toPage(page.viewportSize(), point.x, point.y);
  return page.evaluate(({x, y}) => {
    const canvas = document.getElementById('canvas');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const data = canvas.getContext('2d').getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, p);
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
