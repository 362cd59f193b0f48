// The editor's picture on a phone held upright and sideways (390 × 844 and 844 × 390 CSS px at
// ratio 3, by touch) and in a desktop browser (1280 × 720, by mouse), each compared with its
// reference picture in tests/web/reference by the rule the desktop's screen flows use (the
// compare_pictures command of the normal build): a tenth of a percent of the pixels may differ
// beyond rounding. A control that moved, a label that went missing or a colour that changed shows
// as more. Set RB_UPDATE_REFERENCES=1 to write the references anew from this run, after looking
// at the pictures it left (their folder is printed).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';

import {cell, clearReadout, controls, desktopProgram, editorSession, mouseStroke, phone, repo, usePage, waitIdle, waitSaved} from './support.mjs';

const site = usePage();
const {file: compare, skip: noCompare} = desktopProgram('modules', 'tests', 'support', 'compare_pictures');
const references = join(repo, 'tests', 'web', 'reference');
const update = !!process.env.RB_UPDATE_REFERENCES;
const folder = mkdtempSync(join(tmpdir(), 'rb-web-pictures-'));

const SCREENS = [
  {name: 'editor-390x844', options: {...phone, viewport: {width: 390, height: 844}}},
  {name: 'editor-844x390', options: phone},
  {name: 'editor-1280x720', options: {viewport: {width: 1280, height: 720}}},
];

// The same painting on every screen, so the chart shows all three actions: a stroke of raises
// along the top row, then calls at half over a few cells further down.
async function paint(page, fingers) {
  const stroke = async targets => fingers ? fingers.swipe(targets) : mouseStroke(page, targets);
  const tap = async target => stroke([target]);
  await stroke([cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3)]);
  await tap(controls.call('50'));
  await stroke([cell(3, 3), cell(3, 4), cell(4, 4)]);
  await waitIdle(page);
  await waitSaved(page);
  if (!fingers) await clearReadout(page);
}

for (const screen of SCREENS) {
  test(`the editor at ${screen.name.slice(7)} matches its reference picture`,
       {skip: noCompare}, async () => {
         const {context, page, fingers} = await editorSession(site, screen.options);
         try {
           await paint(page, screen.options.hasTouch ? fingers : null);
           const shot = join(folder, `${screen.name}.png`);
           writeFileSync(shot, await page.screenshot());
           const reference = join(references, `${screen.name}.png`);
           if (update) {
             copyFileSync(shot, reference);
             return;
           }
           try {
             execFileSync(compare, [shot, reference], {stdio: 'pipe'});
           } catch (e) {
             assert.fail(`${shot} differs from ${reference}: ${String(e.stdout || e.stderr).trim()}; when the change is ` +
                         'meant, look at the new picture and write the references with RB_UPDATE_REFERENCES=1');
           }
         } finally {
           await context.close();
         }
       });
}
