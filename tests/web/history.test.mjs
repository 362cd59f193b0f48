// Undo, Redo and the notice after a whole-slot change on a landscape phone, by touch: the buttons
// step a stroke back and forth, and after a reset the notice at the bottom of the screen takes the
// reset back when tapped.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {cell, cellColour, clearReadout, editorSession, FOLD, locate, near, phone, RAISE, usePage, waitIdle,
        waitSaved} from './support.mjs';

const UNDO = 'UI/Undo/ClickTarget', REDO = 'UI/Redo/ClickTarget', RESET = 'Reset/ClickTarget';
const NOTICE = 'Message/ClickTarget';

const site = usePage();

describe('undo, redo and the replaced-slot notice by touch', () => {
  let context, page, fingers;
  before(async () => ({context, page, fingers} = await editorSession(site)));
  after(async () => context?.close());

  const row = async () => {
    await clearReadout(page);
    const out = [];
    for (let column = 0; column < 13; column += 4) out.push(await cellColour(page, 3, column));
    return out;
  };
  const tap = async target => {
    await fingers.tap(target);
    await waitIdle(page, 150);
  };

  test('Undo and Redo step a stroke back and forth', async () => {
    await fingers.swipe(Array.from({length: 13}, (_, column) => cell(3, column)));
    await waitIdle(page);
    for (const colour of await row()) assert.ok(near(colour, RAISE), `painted: ${colour}`);
    await tap(UNDO);
    for (const colour of await row()) assert.ok(near(colour, FOLD), `undone: ${colour}`);
    await tap(REDO);
    for (const colour of await row()) assert.ok(near(colour, RAISE), `redone: ${colour}`);
    await waitSaved(page);
  });

  test('after a reset the notice shows, and a tap on it brings the slot back', async () => {
    await assert.rejects(locate(page, NOTICE), /no such target/, 'no notice before the reset');
    await tap(RESET);
    for (const colour of await row()) assert.ok(near(colour, FOLD), `reset: ${colour}`);
    await tap(NOTICE);
    for (const colour of await row()) assert.ok(near(colour, RAISE), `back: ${colour}`);
    await assert.rejects(locate(page, NOTICE), /no such target/, 'the notice closed');
    await waitSaved(page);
  });
});
