"use strict";
// A hand played by taps alone, as a person plays it on a phone, to its end-of-hand panel, and
// the next hand dealt.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

const KEY = "tavrel.prefs";

// The person's cards in hand, left to right, as tap points.
async function hand(page) {
  return page.evaluate(() => {
    const cards = [];
    for (let id = 0; id < 54; ++id) {
      const at = window.tavrel.findNamed("card-" + id);
      if (at)
        cards.push(at);
    }
    return cards.sort((a, b) => a.x - b.x);
  });
}

async function tapAt(page, at) {
  await page.touchscreen.tap(at.x, at.y);
}

const shows = (page, text) => page.evaluate((t) => window.tavrel.find(t) !== null, text);
// The turn line says "Your turn · N pts" while the person is to act.
const myTurn = (page) => page.evaluate(() => (window.tavrel.textOf("turn") || "").startsWith("Your turn"));

// Waits until the frame after the last input is drawn.
async function nextFrame(page) {
  const frames = (await h.stats(page)).frames;
  await page.waitForFunction((n) => window.tavrel.stats().frames > n || !window.tavrel.stats().framePending,
                             frames);
}

// A simple player: on its turn it plays the lowest single card that the rules take, else
// passes; until `done` holds.
async function playUntil(page, done) {
  for (let step = 0; step < 20000; ++step) {
    if (await done())
      return true;
    if (!(await myTurn(page))) {
      await page.waitForTimeout(50);
      continue;
    }
    let played = false;
    const cards = await hand(page);
    for (const card of cards) {
      await tapAt(page, card);
      await h.tap(page, "Play");
      await nextFrame(page);
      if (!(await myTurn(page))) {
        played = true;
        break;
      }
      await tapAt(page, card); // refused: the card goes back down
      await nextFrame(page);
    }
    if (!played && (await myTurn(page))) {
      await h.tap(page, "Pass");
      await nextFrame(page);
    }
  }
  return false;
}

test("a hand by taps, to the end-of-hand panel, and the next hand", async (t) => {
  const server = await h.serve(h.siteRoot());
  const context = await h.launch();
  t.after(async () => { await context.close(); await server.close(); });
  // English and the fast computer, as a player might have set them.
  await context.addInitScript((k) => {
    if (!localStorage.getItem(k))
      localStorage.setItem(k, JSON.stringify({ lang: 1, lang_set: 1, spd: 2 }));
  }, KEY);
  const page = await h.open(context, server.url);
  await h.waitForText(page, "English");
  assert.ok(await h.tap(page, "English"));
  await h.waitForText(page, "Versus the computer");
  assert.ok(await h.tap(page, "Versus the computer"));
  await h.waitForText(page, "Pass");

  assert.ok(await playUntil(page, () => shows(page, "Hand over")), "the hand did not end");
  assert.ok(await h.tap(page, "Continue"));
  await page.waitForFunction(() => window.tavrel.find("Hand over") === null);
  // The next hand is dealt into the person's hand.
  await page.waitForFunction(() => Array.from({ length: 54 }, (_, i) => window.tavrel.findNamed("card-" + i)).some((c) => c));
  assert.ok(page.messages.every((m) => !m.startsWith("pageerror")), page.messages.join("\n"));
});
