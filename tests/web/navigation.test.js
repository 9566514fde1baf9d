"use strict";
// The page as a phone uses it: Back and Escape as the back key, a page at rest asks for no
// frames, a turn of the phone in the middle of a match.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

async function toMenu(t) {
  const server = await h.serve(h.siteRoot());
  const context = await h.launch();
  t.after(async () => { await context.close(); await server.close(); });
  const page = await context.newPage();
  // A page before the game's, to leave to.
  await page.goto(server.url + "fonts/LICENSE-DejaVu.txt");
  await h.open(context, server.url, { page });
  await h.waitForText(page, "English");
  assert.ok(await h.tap(page, "English"));
  await h.waitForText(page, "Versus the computer");
  return { page, server };
}

const onMenu = (page) => page.waitForFunction(() => window.tavrel.find("Versus the computer") !== null,
                                              null, { timeout: 10000 });
const offMenu = (page) => page.waitForFunction(() => window.tavrel.find("Versus the computer") === null,
                                               null, { timeout: 10000 });

test("Back and Escape go back a screen; Back on the menu leaves the page", async (t) => {
  const { page, server } = await toMenu(t);
  for (const [name, back] of [
    ["the browser's Back", () => page.goBack({ waitUntil: "commit" }).catch(() => {})],
    ["Escape", () => page.keyboard.press("Escape")],
    ["Back again, its entry put back", () => page.goBack({ waitUntil: "commit" }).catch(() => {})],
  ]) {
    assert.ok(await h.tap(page, "Shop"), name);
    await offMenu(page);
    await back();
    await onMenu(page);
    assert.strictEqual(page.url(), server.url, name);
  }
  await page.goBack();
  await page.waitForURL(server.url + "fonts/LICENSE-DejaVu.txt");
});

test("a page at rest asks for no frame and sets no timer", async (t) => {
  const { page } = await toMenu(t);
  await h.settle(page);
  const before = await h.stats(page);
  await page.waitForTimeout(1500);
  const after = await h.stats(page);
  assert.strictEqual(after.frames, before.frames);
  assert.strictEqual(after.timers, before.timers);
  assert.strictEqual(after.framePending, false);
  assert.strictEqual(after.timerPending, false);
  // A tap wakes it for as long as the screen changes, and it comes to rest again.
  assert.ok(await h.tap(page, "Shop"));
  await offMenu(page);
  await h.settle(page);
  assert.ok((await h.stats(page)).frames > after.frames);
});

test("turning the phone in the middle of a match", async (t) => {
  const { page } = await toMenu(t);
  assert.ok(await h.tap(page, "Versus the computer"));
  await h.waitForText(page, "Pass");
  await page.setViewportSize({ width: 844, height: 390 });
  // The table keeps drawing its turn marker's pulse, so the next frame may come before the
  // page has heard of the turn: wait for the canvas to take the new size (or time out).
  await page.waitForFunction(() => document.getElementById("canvas").width === 1688);
  const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
  assert.deepStrictEqual(canvas, [1688, 780]);
  // The same match goes on, laid out for landscape: its buttons are on the turned screen.
  await h.waitForText(page, "Pass");
  const pass = await page.evaluate(() => window.tavrel.find("Pass"));
  assert.ok(pass.x > 0 && pass.x < 844 && pass.y > 0 && pass.y < 390, JSON.stringify(pass));
  await page.setViewportSize({ width: 390, height: 844 });
  await h.waitForText(page, "Pass");
  assert.ok(page.messages.every((m) => !m.startsWith("pageerror")), page.messages.join("\n"));
});
