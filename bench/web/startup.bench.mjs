// The page's start-up in the machine's chromium, on the landscape phone of the browser tests, side
// by side with an empty page served the same way (the same server, gzip, headers) in the same run,
// so the browser's own cost of opening any page can be told from the page's. Rounds alternate the
// empty page, a first visit (a new browser profile: nothing cached, no service worker) and a return
// visit (the same profile loaded again), so a change of the machine's load touches all three alike.
//
// Figures, medians of the rounds: navigation -> first frame on the canvas; navigation -> settled
// chart (the last frame of the editor's fade-in; a lone redraw later, such as a figure filled in
// once a file arrived, is reported apart as the last frame before idle); the settled chart minus
// the 0.4 s of designed fades (the black-out before the editor opens and the fade back) and minus
// the empty page's load, which is the page's own share; and where the time goes, as a timeline of
// the page's marks (see startup.js and early.js). The bytes of a first visit are counted on the
// wire twice: those asked for before the chart settled, which the first chart waits for, and all
// of them, with the files the page fetches only once the chart has settled (the equity table, the
// drill's card faces and the settings' banners).
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {execFileSync, spawn} from 'node:child_process';
import {once} from 'node:events';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {launch, phone, repo, servePage, waitIdle} from '../../tests/web/support.mjs';

const kRounds = Number(process.env.RB_BENCH_ROUNDS || 7);
const kFadesMs = 400;
const median = values => {
  const sorted = values.filter(v => typeof v == 'number').sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const report = (name, value, unit, goal) =>
  console.log(`${name.padEnd(62)} ${value.toFixed(unit == 'KB' ? 1 : 1).padStart(9)} ${unit.padEnd(3)} goal ${goal}`);

// The empty page: one canvas in a document, from its own folder, by the page's own server script.
async function serveEmpty() {
  const dir = mkdtempSync(join(tmpdir(), 'rb-empty-'));
  writeFileSync(join(dir, 'index.html'), '<!doctype html><html><head><meta charset="utf-8"><title>empty</title></head>' +
                                         '<body style="margin:0;background:#000"><canvas></canvas></body></html>');
  const server = spawn(process.execPath, [join(repo, 'scripts', 'web-serve.mjs'), dir, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise(resolve => {
    let text = '';
    server.stdout.on('data', chunk => {
      text += chunk;
      const match = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (match) resolve(match[0]);
    });
  });
  return {url, stop: async () => {
    server.kill('SIGTERM');
    await once(server, 'exit');
    rmSync(dir, {recursive: true, force: true});
  }};
}

// One load of the page in a context: the page's marks (milliseconds from the navigation's start)
// and the bytes that came over the wire.
async function loadPage(context, url) {
  const page = await context.newPage();
  const sizes = [];
  page.on('requestfinished', request => sizes.push(request.sizes().then(s => [request.url(), s.responseBodySize + s.responseHeadersSize])));
  await page.goto(url);
  // Every present's time, to tell the end of the editor's fade from a lone redraw that comes later
  // (a figure filled in once a file has arrived).
  await page.waitForFunction(() => window.Module && Module.rb && Module.rb.backend && Module.rb.backend.present,
                             null, {polling: 1});
  await page.evaluate(() => {
    const rb = Module.rb, present = rb.backend.present;
    rb.presentTimes = [];
    rb.backend.present = function(...args) {
      present.apply(this, args);
      rb.presentTimes.push(performance.now());
    };
  });
  await waitIdle(page);
  // The files fetched once the chart has settled, so that every visit counts them: the equity
  // table comes last (half a second after the editor opens), the later pack before it.
  await page.waitForFunction(() => performance.getEntriesByType('resource').some(e =>
    e.name.includes('preflop-equity.bin') && e.responseEnd > 0), null, {timeout: 10000, polling: 50});
  await page.waitForTimeout(200);
  const marks = await page.evaluate(() => {
    const rb = Module.rb;
    // The fade ends with the last present of the run of frames that follows the editor's first.
    let faded = rb.marks.editorPresented;
    for (const t of rb.presentTimes)
      if (t > faded && t - faded < 100) faded = t;
    const entry = name => performance.getEntriesByType('resource').find(e => e.name.includes(name));
    const wasm = entry('rangebrush.wasm'), pack = entry('resources.pack');
    const startedAfter = performance.getEntriesByType('resource').filter(e => e.startTime > faded).map(e => e.name);
    return {...rb.marks, settled: rb.stats.lastPresentMs, faded, wasmEnd: wasm ? wasm.responseEnd : NaN,
            packEnd: pack ? pack.responseEnd : NaN, controlled: !!navigator.serviceWorker?.controller, startedAfter};
  });
  const all = await Promise.all(sizes);
  const bytes = all.reduce((a, b) => a + b[1], 0);
  const bytesBeforeSettled = all.filter(([url]) => !marks.startedAfter.includes(url)).reduce((a, b) => a + b[1], 0);
  await page.close();
  return {...marks, bytes, bytesBeforeSettled};
}

console.log(`load average before: ${execFileSync('uptime').toString().trim()}`);
const server = await servePage();
const empty = await serveEmpty();
const browser = await launch();
const rows = {empty: [], first: [], again: []};
try {
  for (let round = 0; round < kRounds; ++round) {
    {
      const context = await browser.newContext(phone);
      const page = await context.newPage();
      await page.goto(empty.url, {waitUntil: 'load'});
      // Two animation frames after load: the browser has painted the empty document.
      const painted = await page.evaluate(() => new Promise(resolve =>
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now())))));
      rows.empty.push(painted);
      await context.close();
    }
    const context = await browser.newContext(phone);
    rows.first.push(await loadPage(context, server.url));
    // The return visit: the page's files may be cached now; give a service worker a moment to
    // finish caching them, as a person who comes back later would.
    await new Promise(resolve => setTimeout(resolve, 1500));
    rows.again.push(await loadPage(context, server.url));
    await context.close();
  }
  // The bytes of a first visit, counted where the page sees every response: once the service worker
  // of a first visit has taken the page over (after the chart has settled), the files it fetches
  // for the page never show in the page's own requests, so these loads run with it blocked.
  const bytes = [];
  for (let round = 0; round < 3; ++round) {
    const context = await browser.newContext({...phone, serviceWorkers: 'block'});
    bytes.push(await loadPage(context, server.url));
    await context.close();
  }
  const m = (list, field) => median(list.map(r => r[field]));
  const emptyMs = median(rows.empty);
  report(`empty page: navigation -> painted (median of ${kRounds})`, emptyMs, 'ms', '-');
  for (const [name, list] of [['first visit', rows.first], ['return visit', rows.again]]) {
    report(`${name}: navigation -> first frame on the canvas`, m(list, 'firstPresent'), 'ms', '<= 120 ms');
    report(`${name}: navigation -> chart settled (end of the fade)`, m(list, 'faded'), 'ms', '-');
    report(`${name}: navigation -> last frame before idle`, m(list, 'settled'), 'ms', '-');
    const own = median(list.map(r => r.faded - kFadesMs - emptyMs));
    report(`${name}: page's own share (settled - 0.4 s fades - empty page)`, own, 'ms',
           name == 'first visit' ? '<= 150 ms' : '<= 100 ms');
    // Where the time goes: the page's marks in the order of their medians.
    const timeline = [
      ['earlyStart', 'page script runs: downloads, compile, lock and database asked for'],
      ['scriptStart', "program's script runs"], ['wasmEnd', 'wasm downloaded'], ['compiled', 'wasm compiled'],
      ['packEnd', 'resources downloaded'], ['packArrived', 'resources in the page'], ['locked', 'lock taken'],
      ['databaseOpen', 'database open'], ['storeRead', 'store read'], ['imagesDecoded', 'images decoded'],
      ['instantiated', 'program instantiated'], ['ready', 'store and resources ready'], ['main', 'main runs'],
      ['started', 'app started (start scene loaded)'], ['firstPresent', 'first frame presented'],
      ['editor', 'editor in the scene (after the black-out)'], ['editorPresented', 'first editor frame presented'],
      ['faded', 'chart settled'], ['laterReady', 'files for later in (card faces, banners)'],
    ].map(([field, what]) => [what, m(list, field)]).filter(([, value]) => !Number.isNaN(value));
    timeline.sort((a, b) => a[1] - b[1]);
    for (const [what, value] of timeline) report(`  ${name}: ${what}`, value, 'ms', '-');
    if (name == 'first visit') {
      report(`  ${name}: bytes over the wire before the chart settled`, m(bytes, 'bytesBeforeSettled') / 1024, 'KB',
             '<= 500 KB');
      report(`  ${name}: bytes over the wire in all (with the files fetched after)`, m(bytes, 'bytes') / 1024, 'KB', '-');
    } else {
      report(`  ${name}: bytes over the wire`, m(list, 'bytes') / 1024, 'KB', '-');
    }
    console.log(`  ${name}: served by a service worker in ${list.filter(r => r.controlled).length} of ${list.length}`);
  }
} finally {
  await browser.close();
  await server.stop();
  await empty.stop();
}
console.log(`load average after: ${execFileSync('uptime').toString().trim()}`);
