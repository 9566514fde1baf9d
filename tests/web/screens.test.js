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
    const browser = await page.screenshot();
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
