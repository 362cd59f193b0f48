// A damaged slot on the page: the browser's store holds a range text with a NUL, a U+00FF and a
// lone surrogate, and out-of-range marks that are no text at all (bytes). The editor says which
// slot could not be read and under which key the damaged value is kept, and that backup is the
// stored value exactly as IndexedDB held it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {controls, Fingers, openEditor, phone, usePage, waitIdle, waitSaved} from './support.mjs';

const site = usePage();

const damagedRange = '{"AA":\u0000\u00ff\ud800';

// Runs the statements `body` (with `prefs` the object store) in one read-write transaction of
// the page's IndexedDB store, behind the program's back, as another tool or damage would.
function withPrefs(page, body) {
  return page.evaluate(source => new Promise((resolve, reject) => {
    const open = indexedDB.open('rangebrush', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const transaction = open.result.transaction('prefs', 'readwrite');
      new Function('prefs', source)(transaction.objectStore('prefs'));
      transaction.oncomplete = () => {
        open.result.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), body);
}

async function message(page) {
  return page.evaluate(() => {
    Module._rb_web_editor_message();
    return Module.rb.editorMessage;
  });
}

test('a damaged slot or marks are named on screen and kept exactly under the backup key', async () => {
  const context = await site.browser.newContext(phone);
  try {
    let page = await openEditor(context, site.server.url);
    await waitSaved(page);
    await withPrefs(page, `
      prefs.put(${JSON.stringify(damagedRange)}, 'RangeData_2');
      prefs.put('{}', 'RangeData_3');
      prefs.put(new Uint8Array([0, 255, 1]), 'RangeOutOfRangeData_3');`);
    await page.reload();
    await waitIdle(page);
    const fingers = await Fingers.on(page);

    await fingers.tap(controls.tab(2));
    await waitIdle(page);
    assert.equal(await message(page),
                 'Slot 2 was unreadable and is reset; the damaged text is backed up as Backup.RangeData_2.1');
    await fingers.tap(controls.tab(3));
    await waitIdle(page);
    assert.equal(await message(page), "Slot 3's out-of-range marks were unreadable and cleared; the damaged text " +
                                          'is backed up as Backup.RangeOutOfRangeData_3.1');
    await waitSaved(page);

    const kept = await page.evaluate(damaged => new Promise((resolve, reject) => {
      const open = indexedDB.open('rangebrush', 1);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const transaction = open.result.transaction('prefs', 'readonly');
        const prefs = transaction.objectStore('prefs');
        const range = prefs.get('Backup.RangeData_2.1');
        const marks = prefs.get('Backup.RangeOutOfRangeData_3.1');
        const slot = prefs.get('RangeData_2');
        transaction.onerror = () => reject(transaction.error);
        transaction.oncomplete = () => resolve({
          rangeExact: range.result === damaged,
          rangeType: typeof range.result,
          marks: marks.result instanceof Uint8Array ? Array.from(marks.result) : String(marks.result),
          slotReset: typeof slot.result == 'string' && slot.result.startsWith('{"AA":{"0":{"Fold":1'),
        });
      };
    }), damagedRange);
    assert.deepEqual(kept, {rangeExact: true, rangeType: 'string', marks: [0, 255, 1], slotReset: true});
  } finally {
    await context.close();
  }
});
