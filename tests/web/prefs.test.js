"use strict";
// The preferences in the page: kept across a reload, a damaged entry kept aside with one
// warning, a storage that refuses leaves the game playable.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

const KEY = "tavrel.prefs";

async function withPage(t, setup, arg) {
  const server = await h.serve(h.siteRoot());
  const context = await h.launch();
  t.after(async () => { await context.close(); await server.close(); });
  if (setup)
    await context.addInitScript(setup, arg);
  return { page: await h.open(context, server.url), server, context };
}

function warnings(page) {
  return page.messages.filter((m) => m.startsWith("warning: tavrel:"));
}

test("a language chosen is kept across a reload", async (t) => {
  const { page, context } = await withPage(t);
  await h.waitForText(page, "English");
  assert.ok(await h.tap(page, "English"));
  await h.waitForText(page, "Versus the computer");
  const stored = await page.evaluate((k) => localStorage.getItem(k), KEY);
  assert.strictEqual(typeof JSON.parse(stored), "object");

  await page.reload();
  await h.waitForFrames(page, 1);
  // The intro leads to the language screen again, now with English marked as the one chosen,
  // as the desktop draws it on a preferences file holding what the page stored.
  await h.waitForText(page, "English");
  await h.settle(page);
  const result = await h.comparePngs(context, await h.screenshot(page),
                                     h.desktopScreenshot(["--screen", "lang1"], 780, 1688, stored));
  assert.ok(result.differing >= 0 && result.differing <= 0.001 * result.total,
            `${result.differing} of ${result.total} pixels differ from the desktop's`);
  assert.deepStrictEqual(warnings(page), []);
});

test("damaged stored preferences are kept aside with one warning", async (t) => {
  const cases = [
    ["not JSON", "{\"lang\": 1,"],
    ["not an object", "[1, 2, 3]"],
  ];
  for (const [name, text] of cases) {
    await t.test(name, async (t2) => {
      const { page } = await withPage(t2, ([k, v]) => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem(k, v);
        }
      }, [KEY, text]);
      // Defaults: the first-start language screen.
      await h.waitForText(page, "English");
      const aside = await page.evaluate((k) => Object.keys(localStorage).filter((n) => n.startsWith(k + ".bad-")), KEY);
      assert.strictEqual(aside.length, 1, `kept aside: ${aside}`);
      assert.strictEqual(await page.evaluate((n) => localStorage.getItem(n), aside[0]), text);
      assert.strictEqual(warnings(page).length, 1, page.messages.join("\n"));
      // The game goes on and stores its values afresh.
      assert.ok(await h.tap(page, "English"));
      await h.waitForText(page, "Versus the computer");
      assert.strictEqual(typeof JSON.parse(await page.evaluate((k) => localStorage.getItem(k), KEY)), "object");
    });
  }
});

test("a storage that refuses leaves the game playable, with one warning", async (t) => {
  const { page } = await withPage(t, () => {
    Storage.prototype.setItem = function () {
      throw new DOMException("the quota is used up", "QuotaExceededError");
    };
  });
  await h.waitForText(page, "English");
  assert.ok(await h.tap(page, "English"));
  await h.waitForText(page, "Versus the computer");
  assert.ok(await h.tap(page, "Shop"));
  await page.waitForFunction(() => window.tavrel.find("Versus the computer") === null);
  const seen = warnings(page);
  assert.strictEqual(seen.length, 1, page.messages.join("\n"));
  assert.match(seen[0], /QuotaExceededError/);
});
