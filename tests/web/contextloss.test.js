"use strict";
// A browser may take the page's WebGL context away (a phone's GPU reset, a tab long in the
// background) and give another back. The game waits without drawing or taking input, then
// draws the same screen again on the new context, a match under way included, with no reload.
// The pages run on playwright's fake clock, so game time passes only where a test says.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

const { shows, hand, myTurn, advanceUntil } = h;
// Longer than any flight, fade or slide of the screen: what is on it has come to rest, but for
// the turn marker's pulse.
const SETTLE_MS = 1000;

// Polls `done` in the page, letting real time pass for the browser's own events (a context
// lost or given back is not a timer of the page's).
async function until(page, done, what, arg) {
  for (const end = Date.now() + 30000; Date.now() < end;) {
    if (await page.evaluate(done, arg))
      return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error(`${what}: not within 30 s`);
}

// The game's page at the menu on the fake clock, with a mark on the page that a reload would
// take away.
async function toMenu(t) {
  const { page, context } = await h.openToMenu(t);
  await page.evaluate(() => {
    window.markedBeforeTheLoss = true;
    const gl = document.getElementById("canvas").getContext("webgl2");
    // Asked for before the loss: a lost context offers no extensions.
    window.loseContext = gl.getExtension("WEBGL_lose_context");
    // Every call the game makes on the context while it is lost, by name.
    window.glCallsWhileLost = [];
    for (const name of Object.getOwnPropertyNames(WebGL2RenderingContext.prototype)) {
      const call = gl[name];
      if (typeof call !== "function" || name === "isContextLost")
        continue;
      gl[name] = function (...args) {
        if (gl.isContextLost())
          window.glCallsWhileLost.push(name);
        return call.apply(gl, args);
      };
    }
  });
  return { page, context };
}

// How many pixels of two pictures differ, as a share of all, and where.
async function differing(context, a, b) {
  const result = await h.comparePngs(context, a, b);
  assert.ok(result.differing >= 0, `pictures of different sizes: ${JSON.stringify(result.sizes)}`);
  return { share: result.differing / result.total, box: result.box };
}

// What the screen says, for a failure's message: a picture that changed can be told apart by it.
const says = (page) => page.evaluate(() => ["turn", "status"].map((n) => window.tavrel.textOf(n)));

// Takes the context away, runs `meanwhile` while it is gone, gives it back and lets the page
// draw. Checks that nothing was drawn or set to wake while the context was gone, and that the
// picture went and came back as it was (within `tolerance`, a share of the pixels).
async function loseAndRestore(page, context, tolerance, meanwhile = async () => {}) {
  const before = await h.screenshot(page);
  const saidBefore = await says(page);
  await page.evaluate(() => window.loseContext.loseContext());
  await until(page, () => window.tavrel.stats().contextLost, "the context lost");
  const lost = await h.stats(page);
  await meanwhile();
  const gone = await h.screenshot(page);
  const still = await h.stats(page);
  assert.strictEqual(still.frames, lost.frames, "frames drawn while the context was gone");
  assert.strictEqual(still.framePending || still.timerPending, false, "woken while the context was gone");
  assert.deepStrictEqual(await page.evaluate(() => window.glCallsWhileLost), [],
                         "GL called while the context was gone");

  await page.evaluate(() => window.loseContext.restoreContext());
  await until(page, (n) => window.tavrel.stats().contextsRestored > n, "the context given back",
              lost.contextsRestored);
  // One frame of fake time: the page draws the screen on the new context; then long enough for
  // a table at rest to be drawn smoothed again.
  await page.clock.runFor(17);
  await until(page, (n) => window.tavrel.stats().frames > n, "a frame on the new context", lost.frames);
  await page.clock.runFor(SETTLE_MS);
  const after = await h.screenshot(page);

  assert.ok((await differing(context, before, gone)).share > 0.5, "the picture did not go with the context");
  const change = await differing(context, before, after);
  assert.ok(change.share <= tolerance,
            `${(change.share * 100).toFixed(2)} % of the pixels differ after the loss, within ` +
            `${JSON.stringify(change.box)}; the screen said ${JSON.stringify(saidBefore)} before and ` +
            `${JSON.stringify(await says(page))} after; ${JSON.stringify(await h.stats(page))}`);
  assert.strictEqual(await page.evaluate(() => window.markedBeforeTheLoss), true, "the page was reloaded");
  assert.deepStrictEqual(page.errors, []);
}

test("a context lost on the menu: the menu comes back, and a match starts on the new context", async (t) => {
  const { page, context } = await toMenu(t);
  // The menu stands still: the picture comes back all but exactly.
  await loseAndRestore(page, context, 0.001, async () => {
    // A tap while the context is gone is not taken.
    assert.ok(await h.tap(page, "Versus the computer"));
    await page.clock.runFor(1000);
  });
  assert.ok(await shows(page, "Versus the computer"), "the tap while the context was gone was taken");

  assert.ok(await h.tap(page, "Versus the computer"));
  await advanceUntil(page, async () => (await hand(page)).length > 0, "the table");
  assert.deepStrictEqual(page.errors, []);
});

// The person's turn, with a card to play or a pass to make (not one the game makes for them).
const personToAct = (page) => async () => (await myTurn(page)) && !(await shows(page, "No legal move — passing."));

test("a context lost mid-match, and again: the same table and hand come back, and the match goes on", async (t) => {
  const { page, context } = await toMenu(t);
  assert.ok(await h.tap(page, "Versus the computer"));
  // The second time, the context lost is one that was itself given back.
  for (const time of ["first", "second"]) {
    await advanceUntil(page, personToAct(page), `the person's turn, the ${time} time`);
    await page.clock.runFor(SETTLE_MS);
    const cards = await hand(page);
    assert.ok(cards.length > 0);

    // The turn marker pulses on: the time that passes while the context is gone moves it, and
    // nothing else on the table may change.
    await loseAndRestore(page, context, 0.01, async () => {
      // Game time passes (the computer does not move: it is the person's turn), and a tap on a
      // card is not taken.
      await page.touchscreen.tap(cards[0].x, cards[0].y);
      await page.clock.runFor(3000);
    });
    assert.deepStrictEqual(await hand(page), cards, `the hand changed over the ${time} loss`);
    assert.ok(await myTurn(page));

    // The person acts: a pass, or where the person leads and may not pass, the lowest card.
    assert.ok(await h.tap(page, "Pass"));
    await page.clock.runFor(17);
    let taken = !(await myTurn(page));
    if (!taken) {
      await page.touchscreen.tap(cards[0].x, cards[0].y);
      await page.clock.runFor(17);
      assert.ok(await h.tap(page, "Play"));
      await page.clock.runFor(17);
      // A play nobody may answer clears the table and keeps the turn: the card left the hand.
      taken = !(await myTurn(page)) || (await hand(page)).length < cards.length;
    }
    assert.ok(taken, `the person's move after the ${time} loss was not taken`);
    // The computer seats play on, until the person's turn comes round again (or the hand ends).
    await advanceUntil(page, async () => (await myTurn(page)) || (await shows(page, "Hand over")),
                       `the computer seats' moves after the ${time} loss`);
  }
  assert.deepStrictEqual(page.errors, []);
});
