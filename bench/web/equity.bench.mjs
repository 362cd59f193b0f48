// Equity on the page, in the machine's chromium on the landscape phone of the browser tests, on
// the packaged table: the table's fetch after start-up, its reading and expansion, the villain's
// pass, the figure after a stroke and the 169-hand map from scratch (all in the page's one
// thread, medians of 21 runs), the table's bytes over the wire (gzip) and the memory it adds.
// Each figure is printed with its goal.
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {launch, openEditor, pageDir, phone, servePage} from '../../tests/web/support.mjs';

const report = (name, value, unit, goal) =>
  console.log(`${name.padEnd(56)} ${value.toFixed(unit == 'MB' || unit == 'ms' ? 3 : 1).padStart(9)} ${unit.padEnd(5)} goal ${goal}`);

const server = await servePage();
const browser = await launch();
try {
  const context = await browser.newContext(phone);
  const page = await openEditor(context, server.url);
  // The page's own fetch of the table, from its resource timing, and the memory before and after.
  await page.waitForFunction(() => performance.getEntriesByType('resource').some(e => e.name.includes('preflop-equity.bin')),
                             null, {timeout: 20000});
  const fetched = await page.evaluate(
      () => performance.getEntriesByType('resource').find(e => e.name.includes('preflop-equity.bin')));
  const figures = await page.evaluate(async () => {
    const before = Module.HEAP8.length;
    const bytes = new Uint8Array(await (await fetch('preflop-equity.bin')).arrayBuffer());
    const at = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, at);
    Module._rb_web_equity_bench(at, bytes.length, 21);
    Module._free(at);
    return {...Module.rb.equityBench, heapBefore: before, heapAfter: Module.HEAP8.length};
  });
  if (!figures.ok) throw new Error('the page could not read the table');
  report('table fetch after start-up (local server)', fetched.duration, 'ms', '-');
  report('table read and expanded (median of 21)', figures.loadMs, 'ms', '<= 150 ms');
  report('table fetch + read and expanded', fetched.duration + figures.loadMs, 'ms', '<= 150 ms');
  report('villain\'s pass over the table (median)', figures.villainMs, 'ms', '-');
  report('equity after a stroke (median)', figures.strokeMs, 'ms', '<= 2 ms');
  report('169-hand map from scratch (median)', figures.mapMs, 'ms', '<= 4 ms');
  const gz = gzipSync(readFileSync(join(pageDir, 'preflop-equity.bin')), {level: 9}).length;
  report('added transfer: the table, gzip', gz / 1024, 'KB', '<= 150 KB');
  const code = gzipSync(readFileSync(join(pageDir, 'rangebrush.wasm')), {level: 9}).length;
  report('the program (wasm), gzip, for reference', code / 1024, 'KB', '-');
  report('page heap (wasm memory) with the table in', figures.heapAfter / 1048576, 'MB', '-');
  await context.close();
} finally {
  await browser.close();
  await server.stop();
}
