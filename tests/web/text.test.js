"use strict";
// The name field takes text from the phone's keyboard: the page's hidden field is focused
// while the game's field is, typed text and an input method's composition reach the game, and
// editing keys work.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

const KEY = "tavrel.prefs";
const storedName = (page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) || "{}").pname, KEY);
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

test("typing a name on the phone's keyboard", async (t) => {
  const server = await h.serve(h.siteRoot());
  const context = await h.launch();
  t.after(async () => { await context.close(); await server.close(); });
  const page = await h.open(context, server.url);
  await h.waitForText(page, "English");
  assert.ok(await h.tap(page, "English"));
  await h.waitForText(page, "Settings");
  assert.ok(await h.tap(page, "Settings"));
  await page.waitForFunction(() => window.tavrel.findNamed("name") !== null);
  assert.notStrictEqual(await focused(page), "text-input");

  const field = await page.evaluate(() => window.tavrel.findNamed("name"));
  await page.touchscreen.tap(field.x, field.y);
  assert.strictEqual(await focused(page), "text-input");

  await page.keyboard.type("Ana");
  // An input method composes "ë" in two steps; only the committed text counts.
  await page.evaluate(() => {
    const input = document.getElementById("text-input");
    input.dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
    input.value = "e";
    input.dispatchEvent(new InputEvent("input", { data: "e", isComposing: true, inputType: "insertCompositionText" }));
    input.value = "ë";
    input.dispatchEvent(new InputEvent("input", { data: "ë", isComposing: true, inputType: "insertCompositionText" }));
    input.dispatchEvent(new CompositionEvent("compositionend", { data: "ë" }));
  });
  await page.keyboard.type("xs");
  await page.keyboard.press("Backspace");
  await page.waitForFunction((k) => (JSON.parse(localStorage.getItem(k) || "{}").pname || "") === "Anaëx", KEY);
  assert.strictEqual(await storedName(page), "Anaëx");

  // Leaving the screen gives up the keyboard.
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.tavrel.findNamed("name") === null);
  await page.waitForFunction(() => document.activeElement.id !== "text-input");
});
