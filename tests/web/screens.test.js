"use strict";
// The screens drawn in the browser are the desktop's screens: the same code, the same glyphs,
// the same pixels within a small tolerance.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

// The page is 390x844 CSS pixels at a pixel ratio of 2.
const W = 780, H = 1688;
// Rounding in two GL drivers: a few pixels may differ by more than a few levels.
const MAX_DIFFERING = 0.001;

test("the language screen, menu and shop match the desktop's", async (t) => {
  const server = await h.serve(h.siteRoot());
  const context = await h.launch();
  t.after(async () => { await context.close(); await server.close(); });
  const page = await h.open(context, server.url);

  async function same(name, desktopArgs) {
    await h.settle(page);
    const browser = await h.screenshot(page);
    const desktop = h.desktopScreenshot(desktopArgs, W, H);
    const result = await h.comparePngs(context, browser, desktop);
    assert.ok(result.differing >= 0, `${name}: sizes differ ${JSON.stringify(result.sizes)}`);
    assert.ok(result.differing <= MAX_DIFFERING * result.total,
              `${name}: ${result.differing} of ${result.total} pixels differ`);
  }

  // A first start: the intro gives way to the language screen.
  await h.waitForText(page, "English");
  await same("language screen", ["--screen", "lang1", "--after", "1000"]);

  assert.ok(await h.tap(page, "English"));
  await h.waitForText(page, "Shop");
  await same("menu", ["--screen", "menu", "--lang", "en", "--after", "1000"]);

  assert.ok(await h.tap(page, "Shop"));
  await h.waitForText(page, "Shop", 5000);
  await page.waitForFunction(() => window.tavrel.find("Versus the computer") === null);
  await same("shop", ["--screen", "shop", "--lang", "en", "--after", "1000"]);
});

// The page draws a screen at a moment of simulated time when its address asks, as the
// desktop's --screenshot does: the intro mid-way, and a table dealt from a seed and played
// some moves by the computer, which no tap could make the same on both sides.
test("the intro and a table at a fixed moment match the desktop's", async (t) => {
  const server = await h.serve(h.siteRoot());
  const context = await h.launch();
  t.after(async () => { await context.close(); await server.close(); });

  async function picture(query) {
    const page = await h.open(context, server.url + query);
    const shot = await h.screenshot(page);
    assert.deepStrictEqual(page.messages.filter((m) => m.startsWith("error") || m.startsWith("pageerror")), []);
    // A picture keeps its preferences in memory: nothing of the player's is written.
    assert.strictEqual(await page.evaluate(() => localStorage.length), 0);
    await page.close();
    return shot;
  }

  const intro = await picture("?screen=intro&after=1000");
  const result = await h.comparePngs(context, intro, h.desktopScreenshot(["--screen", "intro", "--after", "1000"], W, H));
  assert.ok(result.differing >= 0 && result.differing <= MAX_DIFFERING * result.total,
            `intro: ${result.differing} of ${result.total} pixels differ`);

  // The 3D table's edges fall a pixel apart on two drivers: it is compared by squares of 2x2
  // CSS pixels. A card of another deal, a missing shadow or a speck of a few pixels still
  // changes many squares.
  const args = ["--screen", "table", "--lang", "en", "--seed", "7", "--moves", "5", "--after", "1500"];
  const table = await picture("?screen=table&lang=en&seed=7&moves=5&after=1500");
  const blocks = await h.compareBlocks(context, table, h.desktopScreenshot(args, W, H), 4);
  assert.ok(blocks.differing >= 0 && blocks.differing <= MAX_DIFFERING * blocks.total,
            `table: ${blocks.differing} of ${blocks.total} squares differ`);
});
