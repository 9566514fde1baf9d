"use strict";
// The monkey in the page (?monkey=N&seed=S): the desktop's random events and checks, run by
// the browser build on its own clock, with its report on window.tavrel.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness.js");

const EVENTS = 1500;
const PLAYER_KEY = "tavrel.prefs";
// What a player has stored, which a run must neither read into its app nor change.
const PLAYER_PREFS = JSON.stringify({ lang: 2, langChosen: 1, points: 777 });

async function browser(t) {
  const server = await h.serve(h.siteRoot());
  const context = await h.launch();
  t.after(async () => { await context.close(); await server.close(); });
  return { server, context };
}

// A page of the site's origin that is not the game, to see its storage from.
async function storagePage(context, server) {
  const page = await context.newPage();
  await page.goto(server.url + "fonts/LICENSE-DejaVu.txt");
  return page;
}

// Opens the page on `query` and waits for the run's report, or for the page to say it cannot
// start; every console error and page error comes back with it.
async function monkey(context, server, query) {
  const page = await context.newPage();
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(`page error: ${e.message}`));
  page.on("crash", () => errors.push("the page crashed"));
  await page.goto(server.url + query);
  await page.waitForFunction(() => {
    const report = window.tavrel && window.tavrel.monkey();
    return (report && report.done) || document.getElementById("status").textContent !== "";
  }, null, { timeout: 600000, polling: 500 });
  const result = await page.evaluate(() => ({
    report: window.tavrel ? window.tavrel.monkey() : null,
    status: document.getElementById("status").textContent,
  }));
  await page.close();
  return { ...result, errors };
}

for (const seed of [1, 2]) {
  test(`${EVENTS} events from seed ${seed}: every check holds, the player's preferences untouched`, async (t) => {
    const { server, context } = await browser(t);
    const storage = await storagePage(context, server);
    await storage.evaluate(([k, v]) => localStorage.setItem(k, v), [PLAYER_KEY, PLAYER_PREFS]);

    const { report, status, errors } = await monkey(context, server, `?monkey=${EVENTS}&seed=${seed}`);
    assert.ok(report, `the page could not run the monkey: ${status}`);
    assert.strictEqual(report.failed, null,
                       report.failed && `event ${report.failed.event} (${report.failed.input}): ` +
                       `${report.failed.what}; replay with ${report.failed.replay}`);
    assert.deepStrictEqual(errors, []);
    assert.strictEqual(report.events, EVENTS);
    // The run went where the desktop's runs go: through the first start to the table.
    for (const screen of ["intro", "lang1", "menu", "table"])
      assert.ok(report.screens.includes(screen), `${screen} not visited: ${report.screens}`);

    const stored = await storage.evaluate(() => Object.fromEntries(
      Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i))
        .map((k) => [k, localStorage.getItem(k)])));
    assert.deepStrictEqual(stored, { [PLAYER_KEY]: PLAYER_PREFS });
  });
}

test("an address that asks for a run it cannot make says why, and runs nothing", async (t) => {
  const { server, context } = await browser(t);
  for (const [query, why] of [
    ["?monkey=many", "option --monkey expects a whole number of events, not 'many'"],
    ["?monkey=10&seed=-1", "option --seed"],
  ]) {
    const { report, status, errors } = await monkey(context, server, query);
    assert.ok(status.includes(why), `${query}: "${status}"`);
    assert.strictEqual(report, null, query);
    assert.deepStrictEqual(errors, [], query);
  }
});
