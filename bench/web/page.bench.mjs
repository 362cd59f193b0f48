// Benchmarks of the page in the machine's chromium, on the landscape phone of the browser tests:
// load to the first editor frame, touch to the painted cell on the canvas, a stroke's release to
// its save in IndexedDB, frames asked for while idle, the bytes sent over the wire (gzip, as the
// page server sends them) and the memory the page holds. Each figure is printed with its goal.
import {cell, Fingers, launch, openEditor, phone, servePage, waitIdle, waitSaved} from '../../tests/web/support.mjs';

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};
const report = (name, value, unit, goal) =>
  console.log(`${name.padEnd(56)} ${value.toFixed(unit == 'MB' ? 2 : 1).padStart(9)} ${unit.padEnd(5)} goal ${goal}`);

const server = await servePage();
const browser = await launch();
try {
  // Page load to the first frame that shows the editor: from the navigation's start to the end
  // of the canvas update of the frame in which the editor is first in the scene. The app's
  // designed fades are not loading: the black-out before the editor opens (L4_SystemLayout's
  // blackOutTime, 0.2 s) is taken off, and the fade-in after it is not waited for.
  const kBlackOutMs = 200;
  const loads = [], raws = [], idles = [], firsts = [], settled = [];
  for (let i = 0; i < 7; ++i) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(server.url);
    await waitIdle(page);
    const marks = await page.evaluate(() => Module.rb.marks);
    raws.push(marks.editorPresented);
    loads.push(marks.editorPresented - kBlackOutMs);
    firsts.push(marks.firstPresent);
    idles.push(marks.ready);
    // The fade-in's last frame: the page is idle after it.
    settled.push(await page.evaluate(() => Module.rb.stats.lastPresentMs));
    await context.close();
  }
  // The baseline of the same run: an empty page from the same server's address, navigation to
  // its load event's end, so that the figures above can be read against what any page pays.
  const empties = [];
  for (let i = 0; i < 7; ++i) {
    const context = await browser.newContext(phone);
    await context.route('**/rb-empty-baseline.html',
                        route => route.fulfill({contentType: 'text/html', body: '<!doctype html><title>empty</title>'}));
    const page = await context.newPage();
    await page.goto(server.url + 'rb-empty-baseline.html');
    empties.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await context.close();
  }
  report('load -> first editor frame, fade excluded (median of 7)', median(loads), 'ms', '<= 400 ms');
  report('load -> first editor frame, as it happens (median)', median(raws), 'ms', '-');
  report('load -> first frame of any kind (median)', median(firsts), 'ms', '-');
  report('load -> settled chart, fades included (median)', median(settled), 'ms', '-');
  report('baseline: empty page, load -> load event end (median)', median(empties), 'ms', '-');
  report('load -> store and resources ready (median)', median(idles), 'ms', '-');

  const context = await browser.newContext(phone);
  const page = await openEditor(context, server.url);
  const fingers = await Fingers.on(page);

  // Touch to the painted cell presented: each move enters a new cell; the latency runs from the
  // event's time stamp (when the browser took the touch) to the end of the canvas update that
  // shows the cell painted. The page's own part starts when its handler receives the event; the
  // rest is the browser's input pipeline, which delivers touch moves aligned to its frames.
  await page.evaluate(() => {
    const rb = Module.rb;
    rb.latency = {pending: null, received: null, answered: -1, samples: [], page: []};
    // The page takes moves from pointerrawupdate where the browser has it, else from pointermove;
    // both carry the same time stamp for the same touch, and whichever comes first starts the clock
    // (the later one of a touch already answered is not a new touch).
    const started = e => {
      if (rb.latency.pending === null && e.timeStamp > rb.latency.answered) {
        rb.latency.pending = e.timeStamp;
        rb.latency.received = performance.now();
      }
    };
    const canvas = document.getElementById('canvas');
    canvas.addEventListener('pointerrawupdate', started, true);
    canvas.addEventListener('pointermove', started, true);
    const present = rb.backend.present;
    rb.backend.present = function(...args) {
      present.apply(this, args);
      if (rb.latency.pending !== null) {
        const now = performance.now();
        rb.latency.samples.push(now - rb.latency.pending);
        rb.latency.page.push(now - rb.latency.received);
        rb.latency.answered = rb.latency.pending;
        rb.latency.pending = null;
      }
    };
  });
  for (let row = 0; row < 13; row += 2) {
    await fingers.send('touchStart', [cell(row, 0)]);
    for (let column = 1; column < 13; ++column) {
      await fingers.send('touchMove', [cell(row, column)]);
      await page.waitForTimeout(20);
    }
    await fingers.send('touchEnd', []);
    await waitIdle(page, 100);
  }
  const latency = await page.evaluate(() => Module.rb.latency.samples);
  const own = await page.evaluate(() => Module.rb.latency.page);
  report(`touch -> painted cell presented (median, n=${latency.length})`, median(latency), 'ms', '<= 8 ms median');
  report('touch -> painted cell presented (p90)', percentile(latency, 0.9), 'ms', '-');
  report('  of it the page: handler -> presented (median)', median(own), 'ms', '-');
  report('  of it the page: handler -> presented (p90)', percentile(own, 0.9), 'ms', '-');

  // The same touches on a blank page of the same size: the time from a touch's time stamp to its
  // handlers that the browser takes for any page, here where the touches come in through the
  // DevTools protocol. What the figure above has beyond the pointerrawupdate one is the page's.
  {
    const blankContext = await browser.newContext(phone);
    const blank = await blankContext.newPage();
    // Served from the page's own address, as the browser gives pointerrawupdate to secure pages only.
    const blankUrl = new URL('blank-for-latency.html', server.url).href;
    await blank.route(blankUrl, route => route.fulfill({contentType: 'text/html', body:
      `<body style="margin:0;touch-action:none"><div style="width:100vw;height:100vh"></div><script>
        window.delays = {move: [], raw: []};
        document.addEventListener('pointermove', e => delays.move.push(performance.now() - e.timeStamp), true);
        document.addEventListener('pointerrawupdate', e => delays.raw.push(performance.now() - e.timeStamp), true);
      </script></body>`}));
    await blank.goto(blankUrl);
    const session = await blankContext.newCDPSession(blank);
    for (let row = 0; row < 13; row += 2) {
      const y = 20 + row * 25;
      await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 20, y, id: 0}]});
      for (let column = 1; column < 13; ++column) {
        await session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: 20 + 50 * column, y, id: 0}]});
        await blank.waitForTimeout(20);
      }
      await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    }
    const delays = await blank.evaluate(() => window.delays);
    report(`  a blank page: touch -> pointerrawupdate (median, n=${delays.raw.length})`, median(delays.raw), 'ms', '-');
    report(`  a blank page: touch -> pointermove (median, n=${delays.move.length})`, median(delays.move), 'ms', '-');
    await blankContext.close();
  }

  // A stroke's release to its save landing in IndexedDB.
  const saves = [];
  for (let row = 1; row < 13; row += 2) {
    await page.evaluate(() => {
      Module.rb.releaseAt = null;
      document.getElementById('canvas').addEventListener('pointerup', e => { Module.rb.releaseAt = e.timeStamp; },
                                                          {once: true, capture: true});
    });
    const done = await page.evaluate(() => Module.rb.commits.done);
    await fingers.swipe([cell(row, 0), cell(row, 4), cell(row, 8)]);
    await page.waitForFunction(n => Module.rb.commits.done > n && Module.rb.releaseAt !== null, done);
    saves.push(await page.evaluate(() => Module.rb.commits.lastDoneMs - Module.rb.releaseAt));
    await waitIdle(page, 100);
  }
  report(`release -> save in IndexedDB (median, n=${saves.length})`, median(saves), 'ms', '<= 100 ms');
  report('release -> save in IndexedDB (max)', Math.max(...saves), 'ms', '<= 100 ms');

  // Idle: after a second without input, no animation frame is asked for.
  await waitSaved(page);
  await page.waitForTimeout(1000);
  const before = await page.evaluate(() => Module.rb.stats.frameRequests);
  await page.waitForTimeout(2000);
  const idleRequests = (await page.evaluate(() => Module.rb.stats.frameRequests)) - before;
  report('animation frames asked for in 2 s idle', idleRequests, 'count', '0 after 1 s without input');

  // Memory: the JavaScript heap and the program's memory, after the strokes above.
  const session = await context.newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const heap = await session.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => Module.HEAPU8.length);
  report('JS heap used', heap.usedSize / 1048576, 'MB', '-');
  report('wasm memory', wasm / 1048576, 'MB', '-');
  report('JS heap + wasm memory', (heap.usedSize + wasm) / 1048576, 'MB', '<= 64 MB');
  await context.close();

  // What a first visit transfers: every response's bytes on the wire (gzip, as served).
  const fresh = await browser.newContext(phone);
  const first = await fresh.newPage();
  let bytes = 0;
  const sizes = [];
  first.on('response', async response => {
    const size = (await response.request().sizes()).responseBodySize + (await response.request().sizes()).responseHeadersSize;
    bytes += size;
    sizes.push(`${new URL(response.url()).pathname} ${size}`);
  });
  await first.goto(server.url);
  await waitIdle(first);
  await first.waitForTimeout(200);
  report('page transferred (gzip)', bytes / 1048576, 'MB', '<= 3 MB');
  console.log('  ' + sizes.join(', '));
  await fresh.close();
} finally {
  await browser.close();
  await server.stop();
}
