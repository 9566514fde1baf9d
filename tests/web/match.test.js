"use strict";
// A whole match played by taps alone, as a person plays it on a phone, to its end-of-match
// panel, with the reward stored. The page runs on playwright's fake clock: the computer's
// thinking time and every animation pass as fast as the page can draw, so a match of many
// hands takes a minute or two instead of half an hour of software WebGL at real speed.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

const START_POINTS = 2450;
const { shows, hand, myTurn, advanceUntil } = h;

// A card's rank from its id: four suits a rank from the 3 up, then the two jokers.
const rank = (id) => (id < 52 ? Math.floor(id / 4) + 3 : id - 36);

// Lets the page draw what the last input changed: one frame of fake time.
const step = (page) => page.clock.runFor(17);

// The page takes a tap at its next frame, and a tap on a card rebuilds the fan: each tap waits
// for its frame, or the next one could land on the old layout.
async function tapCard(page, card) {
  await page.touchscreen.tap(card.x, card.y);
  await step(page);
}

const statusText = (page) => page.evaluate(() => window.tavrel.textOf("status"));
const NOTHING_CHOSEN = "Select cards first.";

// Taps Play and reports what became of it: "played", or the refusal in the status line. A play
// that clears the table leaves the turn with the person: the hand tells.
async function tryPlay(page) {
  const held = (await hand(page)).length;
  await h.tap(page, "Play");
  await step(page);
  if (!(await myTurn(page)) || (await hand(page)).length < held)
    return "played";
  return statusText(page);
}

// A selection can stand from an earlier turn that the game passed for the person while a card
// was raised. Play with it says so (anything but "Select cards first."); the one raised card
// is found by lowering each in turn until Play finds nothing chosen.
async function clearSelection(page, counts) {
  let result = await tryPlay(page);
  if (result === "played" || result === NOTHING_CHOSEN)
    return result;
  ++counts.standing;
  for (const card of await hand(page)) {
    await tapCard(page, card);
    result = await tryPlay(page);
    if (result === "played" || result === NOTHING_CHOSEN)
      return result;
    await tapCard(page, (await hand(page)).find((c) => c.id === card.id));
  }
  return result;
}

// A simple player: on its turn it plays the lowest single card that the rules take, else
// passes.
async function takeTurn(page, counts) {
  const standing = await clearSelection(page, counts);
  if (standing === "played")
    return "played";
  if (standing === NOTHING_CHOSEN) {
    const before = await hand(page);
    let refusedRank = null;
    for (const card of before) {
      // Singles go by rank alone: a card of a rank just refused is refused too.
      if (rank(card.id) === refusedRank)
        continue;
      await tapCard(page, card);
      if ((await tryPlay(page)) === "played")
        return "played";
      refusedRank = rank(card.id);
      // Refused: the card, now raised, goes back down.
      await tapCard(page, (await hand(page)).find((c) => c.id === card.id));
    }
  } else {
    ++counts.stuck; // more than one card stands raised: a pass lowers them all
  }
  assert.ok(await h.tap(page, "Pass"), "no single card was taken and there is no Pass to tap");
  await step(page);
  assert.ok(!(await myTurn(page)), `neither a single card nor a pass was taken: ${await statusText(page)}`);
  return "passed";
}

test("a whole match by taps, to the end-of-match panel, with the reward stored", async (t) => {
  const { page } = await h.openToMenu(t);
  assert.ok(await h.tap(page, "Versus the computer"));
  await advanceUntil(page, () => shows(page, "Pass"), "the table");

  let hands = 1, plays = 0, passes = 0;
  const counts = { standing: 0, stuck: 0 };
  for (;;) {
    if (await shows(page, "Play again"))
      break;
    if (await shows(page, "Hand over")) {
      assert.ok(await h.tap(page, "Continue"));
      ++hands;
      await advanceUntil(page, async () => !(await shows(page, "Hand over")), "the next hand");
      continue;
    }
    // With no legal move the game passes for the person after a moment: nothing to tap.
    if ((await myTurn(page)) && !(await shows(page, "No legal move — passing."))) {
      if ((await takeTurn(page, counts)) === "played")
        ++plays;
      else
        ++passes;
      continue;
    }
    await page.clock.fastForward(h.JUMP_MS);
    assert.ok(hands < 200, "the match did not end");
  }
  t.diagnostic(`${hands} hands, ${plays} plays and ${passes} passes by the person, ` +
               `${(await h.stats(page)).frames} frames, ` +
               `${counts.standing} turns began with a card left raised (${counts.stuck} with more)`);

  // The reward on the panel is the one stored: 100 points for a win, 20 otherwise.
  const won = await shows(page, "Reward: +100 pts");
  assert.ok(won || (await shows(page, "Reward: +20 pts")), "the panel shows no reward");
  const stored = JSON.parse(await page.evaluate((k) => localStorage.getItem(k), h.PREFS_KEY));
  assert.strictEqual(stored.points, START_POINTS + (won ? 100 : 20));
  assert.strictEqual(stored.wins || 0, won ? 1 : 0);
  assert.deepStrictEqual(page.errors, []);
});
