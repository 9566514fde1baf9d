"use strict";
// What every browser test shares: the built site served on 127.0.0.1, Debian's Chromium
// headless through playwright-core, and a phone-sized page (390x844 CSS pixels at a device
// pixel ratio of 2, touch).
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".ttf": "font/ttf", ".png": "image/png",
  ".webmanifest": "application/manifest+json", ".txt": "text/plain; charset=utf-8",
  ".json": "application/json",
};

// Serves `root` on 127.0.0.1 at a free port; counts the requests it answered.
function serve(root) {
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(root, path.normalize(name === "/" ? "/index.html" : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    served.push(name);
    response.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
  })));
}

// Debian's chromium, from TAVREL_CHROMIUM or the PATH.
function chromiumPath() {
  if (process.env.TAVREL_CHROMIUM)
    return process.env.TAVREL_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file))
        return file;
    }
  }
  throw new Error("chromium not found: install it (scripts/setup-deps) or set TAVREL_CHROMIUM");
}

// A fresh browser with an empty profile of its own, gone when it closes.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tavrel-chromium-"));
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader"];
  // Chromium refuses to run as root inside its sandbox.
  const root = process.getuid?.() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args, chromiumSandbox: !root,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return context;
}

// Opens the game and waits for its first frame.
async function open(context, url, options = {}) {
  const page = options.page || await context.newPage();
  const messages = [];
  page.on("console", (m) => messages.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => messages.push(`pageerror: ${e.message}`));
  page.messages = messages;
  await page.goto(url);
  await waitForFrames(page, 1);
  return page;
}

async function stats(page) {
  return page.evaluate(() => window.tavrel ? window.tavrel.stats() : {});
}

// Waits until the host has drawn `count` frames in all.
async function waitForFrames(page, count) {
  await page.waitForFunction((n) => window.tavrel && window.tavrel.stats().frames >= n, count,
                             { timeout: 30000 });
}

// Waits until nothing moves: no frame asked for and no frame drawn over a few animation frames.
async function settle(page) {
  await page.waitForFunction(() => {
    const s = window.tavrel && window.tavrel.stats();
    return s && !s.framePending;
  }, null, { timeout: 30000 });
}

// What the page shows once the browser has put its last frame on screen. A screenshot taken
// right after a long run of the page's code can still hold a frame from before it (the canvas
// reaches the screen with the browser's next frame of its own), so screenshots are taken
// until two in a row agree. The page must stand still meanwhile: no clock runs, no input.
async function screenshot(page) {
  let last = await page.screenshot();
  for (let tries = 0; tries < 20; ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    const next = await page.screenshot();
    if (next.equals(last))
      return next;
    last = next;
  }
  throw new Error("the page's picture did not come to rest");
}

// Taps the text `text` where the game draws it; false if it is not on screen.
async function tap(page, text) {
  const at = await page.evaluate((t) => window.tavrel.find(t), text);
  if (!at)
    return false;
  await page.touchscreen.tap(at.x, at.y);
  return true;
}

async function waitForText(page, text, timeout = 30000) {
  await page.waitForFunction((t) => window.tavrel && window.tavrel.find(t) !== null, text, { timeout });
}

function siteRoot() {
  const root = process.env.TAVREL_WEB_SITE || path.resolve(__dirname, "../../build/web");
  if (!fs.existsSync(path.join(root, "index.html")))
    throw new Error(`no built site in ${root}: run make web`);
  return root;
}

module.exports = { serve, launch, open, stats, waitForFrames, settle, screenshot, tap, waitForText,
                   siteRoot, chromiumPath, execFileSync };

// The desktop game, for pictures to compare with (TAVREL_DESKTOP or the dev build's).
function desktopGame() {
  const file = process.env.TAVREL_DESKTOP || path.resolve(__dirname, "../../build/dev/tavrel");
  if (!fs.existsSync(file))
    throw new Error(`no desktop game at ${file}: build it first (make build)`);
  return file;
}

// The desktop's picture of a screen at `width`x`height` pixels, as PNG bytes; with `prefs`
// (a JSON text), on a preferences file holding it.
function desktopScreenshot(args, width, height, prefs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavrel-shot-"));
  try {
    const file = path.join(dir, "shot.png");
    if (prefs !== undefined) {
      fs.writeFileSync(path.join(dir, "prefs.json"), prefs);
      args = [...args, "--prefs", path.join(dir, "prefs.json")];
    }
    execFileSync(desktopGame(), ["--screenshot", file, "--size", `${width}x${height}`, ...args], {
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      stdio: ["ignore", "ignore", "inherit"],
    });
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Compares two PNGs of the same size, in a page of their own, by squares of `block` x `block`
// pixels: how many squares' mean colours differ by more than `levels` in any channel, of how
// many, and the rectangle that holds them ([left, top, right, bottom] in pixels, null when
// none differ), which tells a failing test what changed. Squares of one pixel compare pixel by pixel; larger ones suit pictures of a 3D scene,
// whose triangle edges two GL drivers rasterise a pixel apart, which the mean hides, while a
// shape, a colour or a speck of a few pixels still shows.
async function compareBlocks(context, a, b, block, levels = 16) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async ([x, y, side, limit]) => {
      async function pixels(base64) {
        const image = new Image();
        image.src = "data:image/png;base64," + base64;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext("2d");
        g.drawImage(image, 0, 0);
        return { w: image.width, h: image.height, data: g.getImageData(0, 0, image.width, image.height).data };
      }
      const [p, q] = [await pixels(x), await pixels(y)];
      if (p.w !== q.w || p.h !== q.h) {
        return { sizes: [`${p.w}x${p.h}`, `${q.w}x${q.h}`], differing: -1,
                 total: Math.floor(p.w / side) * Math.floor(p.h / side) };
      }
      let differing = 0, total = 0, box = null;
      for (let top = 0; top + side <= p.h; top += side) {
        for (let left = 0; left + side <= p.w; left += side) {
          ++total;
          const sum = [0, 0, 0];
          for (let row = top; row < top + side; ++row) {
            for (let i = (row * p.w + left) * 4, end = i + side * 4; i < end; i += 4) {
              for (let c = 0; c < 3; ++c)
                sum[c] += p.data[i + c] - q.data[i + c];
            }
          }
          if (sum.some((d) => Math.abs(d) > limit * side * side)) {
            ++differing;
            box = box ? [Math.min(box[0], left), Math.min(box[1], top), Math.max(box[2], left + side),
                         Math.max(box[3], top + side)]
                      : [left, top, left + side, top + side];
          }
        }
      }
      return { differing, total, box };
    }, [a.toString("base64"), b.toString("base64"), block, levels]);
  } finally {
    await page.close();
  }
}

// Pixel by pixel: how many pixels differ by more than `levels` in any channel, of how many.
const comparePngs = (context, a, b, levels = 8) => compareBlocks(context, a, b, 1, levels);

module.exports.desktopScreenshot = desktopScreenshot;
module.exports.comparePngs = comparePngs;
module.exports.compareBlocks = compareBlocks;

// ---- the game on playwright's fake clock, where game time passes only where a test says ----

// Whether the text is on screen (none is before the game's code has started).
const shows = (page, text) => page.evaluate((t) => !!window.tavrel && window.tavrel.find(t) !== null, text);

// The person's cards in hand, left to right, with where each is drawn (a tap point).
function hand(page) {
  return page.evaluate(() => {
    const cards = [];
    for (let id = 0; id < 54; ++id) {
      const at = window.tavrel.findNamed("card-" + id);
      if (at)
        cards.push({ id, x: at.x, y: at.y });
    }
    return cards.sort((a, b) => a.x - b.x);
  });
}

// The turn line says "Your turn · N pts" while the person is to act.
const myTurn = (page) => page.evaluate(() => (window.tavrel.textOf("turn") || "").startsWith("Your turn"));

// Longer than a computer seat thinks at the fast speed, so a jump brings the next move.
const JUMP_MS = 500;

// Moves the fake clock on in jumps until `done` holds: each jump lets the page run the timers
// and the one frame that fall due, which is all a computer seat's move or an animation's end
// needs.
async function advanceUntil(page, done, what, limitMs = 600000) {
  for (let waited = 0; waited <= limitMs; waited += JUMP_MS) {
    if (await done())
      return;
    await page.clock.fastForward(JUMP_MS);
  }
  throw new Error(`${what}: not within ${limitMs / 1000} s of game time`);
}

// Where the page keeps the player's preferences.
const PREFS_KEY = "tavrel.prefs";

// The game's page on the fake clock, in English with the fast computer as a player might have
// set them, past the language screen to the menu. The clock stands still but where a test moves
// it: left running, it would follow real time as well, so what the page showed at a test's
// step would depend on how busy the machine was. The page's errors gather in page.errors.
async function openToMenu(t) {
  const server = await serve(siteRoot());
  const context = await launch();
  t.after(async () => { await context.close(); await server.close(); });
  await context.addInitScript((k) => {
    if (!localStorage.getItem(k))
      localStorage.setItem(k, JSON.stringify({ lang: 1, lang_set: 1, spd: 2 }));
  }, PREFS_KEY);
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  await page.goto(server.url);
  await advanceUntil(page, () => shows(page, "English"), "the language screen");
  if (!(await tap(page, "English")))
    throw new Error("no English on the language screen");
  await advanceUntil(page, () => shows(page, "Versus the computer"), "the menu");
  return { page, context };
}

Object.assign(module.exports, { shows, hand, myTurn, JUMP_MS, advanceUntil, openToMenu, PREFS_KEY });
