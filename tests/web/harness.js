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

module.exports = { serve, launch, open, stats, waitForFrames, settle, tap, waitForText, siteRoot,
                   chromiumPath, execFileSync };
