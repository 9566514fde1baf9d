"use strict";
// After one visit the game starts and plays with no network, as an installed app must.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

test("the game starts offline after the first visit", async (t) => {
  const server = await h.serve(h.siteRoot());
  const context = await h.launch();
  t.after(async () => { await context.close(); await server.close(); });
  const page = await h.open(context, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);

  // The installable app's facts.
  const manifest = await (await page.request.get(server.url + "manifest.webmanifest")).json();
  assert.strictEqual(manifest.display, "standalone");
  assert.ok(manifest.icons.some((i) => i.sizes === "512x512"));

  await context.setOffline(true);
  await server.close();
  await page.reload();
  await h.waitForFrames(page, 1);
  await h.waitForText(page, "English");
  assert.ok(await h.tap(page, "English"));
  await h.waitForText(page, "Versus the computer");
  assert.ok(await h.tap(page, "Versus the computer"));
  await h.waitForText(page, "Pass");
});
