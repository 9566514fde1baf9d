"use strict";
// The browser build's budgets, measured (not tests: times depend on the machine).
//   node tests/web/bench.js [SITE_DIR]
// - everything a first visit downloads, brotli-compressed (the service worker fetches every
//   file of the site, so that is all of them);
// - the first frame of the intro, from navigation start, in a warm browser (median of 15
//   reloads after a first visit);
// - a page at rest on the menu: frame callbacks and timers over two seconds.
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const h = require("./harness.js");

function siteBytes(root) {
  let raw = 0, brotli = 0;
  const rows = [];
  for (const name of fs.readdirSync(root, { recursive: true })) {
    const file = path.join(root, name);
    if (!fs.statSync(file).isFile())
      continue;
    const data = fs.readFileSync(file);
    const packed = zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    raw += data.length;
    brotli += packed;
    rows.push([name, data.length, packed]);
  }
  rows.sort((a, b) => b[2] - a[2]);
  return { raw, brotli, rows };
}

(async () => {
  const root = process.argv[2] ? path.resolve(process.argv[2]) : h.siteRoot();
  const size = siteBytes(root);
  for (const [name, raw, packed] of size.rows)
    console.log(`  ${name.padEnd(28)} ${String(raw).padStart(8)} B  ${String(packed).padStart(7)} B brotli`);
  console.log(`first visit: ${(size.brotli / 1000).toFixed(1)} KB brotli (${(size.raw / 1000).toFixed(1)} KB raw); budget 450 KB`);

  const server = await h.serve(root);
  const context = await h.launch();
  try {
    const page = await h.open(context, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const times = [];
    for (let i = 0; i < 15; ++i) {
      await page.reload();
      await h.waitForFrames(page, 1);
      times.push(await page.evaluate(() => window.tavrel.stats().firstFrameMs));
    }
    times.sort((a, b) => a - b);
    console.log(`first intro frame, warm: median ${times[7].toFixed(0)} ms from navigation start ` +
                `(min ${times[0].toFixed(0)}, max ${times[14].toFixed(0)}); budget 300 ms`);

    await h.waitForText(page, "English");
    await h.tap(page, "English");
    await h.waitForText(page, "Versus the computer");
    await h.settle(page);
    const before = await h.stats(page);
    await page.waitForTimeout(2000);
    const after = await h.stats(page);
    console.log(`menu at rest for 2 s: ${after.frames - before.frames} frames, ${after.timers - before.timers} timer wake-ups, ` +
                `frame asked for: ${after.framePending}, timer set: ${after.timerPending}`);
  } finally {
    await context.close();
    await server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
