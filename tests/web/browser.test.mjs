// The web build in headless Chromium: the page boots the first level into a phone-sized
// canvas, a scripted drag through real touch events moves the ghost, and what the game
// stored is still there after a reload. Skipped when Chromium is missing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const site = process.env.HAUNT_WEB_DIR || path.join(root, "build-web/bin");
const shots = process.env.HAUNT_WEB_SHOTS || path.join(root, "build-web/test-shots");

function which(name) {
  try {
    return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim() || null;
  } catch {
    return null;
  }
}
const chromiumPath = process.env.HAUNT_CHROMIUM || which("chromium");

// A phone in portrait: 360 x 640 CSS pixels at 1.5 device pixels each (software WebGL is
// slow at a real phone's 3; any ratio above 1 shows the canvas is sized in device pixels).
// Input scripts are written for a 1080 x 1920 screen, y up.
const phone = { width: 360, height: 640, scale: 1.5 };
const toCss = 360 / 1080;

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = path.normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^\/+/, "");
    const file = path.join(dir, name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() })),
  );
}

async function launch() {
  const { chromium } = await import("playwright-core");
  const asRoot = process.getuid && process.getuid() === 0;
  return chromium.launch({
    executablePath: chromiumPath,
    headless: false, // the flag below picks the new headless mode
    chromiumSandbox: !asRoot, // --no-sandbox only as root
    args: [
      "--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--disable-gpu-sandbox", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync",
    ],
  });
}

// Waits until the world is stepping and the named object exists; returns the stats then.
async function ready(page, name, timeout = 60000) {
  await page.waitForFunction((n) => window.Module && Module.haunt && Module.calledRun && Module.haunt.object(n) !== null,
    name, { timeout, polling: 100 });
  return page.evaluate(() => Module.haunt.stats());
}
async function untilGameTime(page, seconds) {
  await page.waitForFunction((s) => Module.haunt.stats().time >= s, seconds, { timeout: 60000, polling: 50 });
}

// Plays an input script (times in seconds from now; pixels of the 1080 x 1920 screen, y up)
// as touch events the page receives from the browser.
async function playTouches(page, script, onStep) {
  const cdp = await page.context().newCDPSession(page);
  const start = Date.now();
  const down = new Map();
  for (const step of script) {
    const wait = start + step.t * 1000 - Date.now();
    if (wait > 0) await new Promise((r) => setTimeout(r, wait));
    if (!step.touch) continue;
    const id = step.id ?? 0;
    const point = { x: step.x * toCss, y: (1920 - step.y) * toCss, id };
    if (step.touch === "up") down.delete(id);
    else down.set(id, point);
    const type = step.touch === "down" ? "touchStart" : step.touch === "move" ? "touchMove" : "touchEnd";
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: [...down.values()] });
    if (onStep) await onStep(step);
  }
  await cdp.detach();
}

// Pixels of a PNG screenshot, decoded by the browser itself.
async function pixels(page, png) {
  return page.evaluate(async (b64) => {
    const blob = await (await fetch("data:image/png;base64," + b64)).blob();
    const bmp = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    const g = c.getContext("2d");
    g.drawImage(bmp, 0, 0);
    return { width: bmp.width, height: bmp.height, data: Array.from(g.getImageData(0, 0, bmp.width, bmp.height).data) };
  }, png.toString("base64"));
}
const near = (img, i, rgb, tol = 12) =>
  Math.abs(img.data[i] - ((rgb >> 16) & 255)) <= tol && Math.abs(img.data[i + 1] - ((rgb >> 8) & 255)) <= tol &&
  Math.abs(img.data[i + 2] - (rgb & 255)) <= tol;
const has = (img, rgb) => {
  for (let i = 0; i < img.data.length; i += 4) if (near(img, i, rgb)) return true;
  return false;
};
// The fraction of pixels in the box (top-left origin) that differ between two pictures.
function differing(a, b, [x0, y0, x1, y1]) {
  let n = 0, d = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * a.width + x) * 4;
      ++n;
      if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) > 24) ++d;
    }
  return d / n;
}

test("the web build plays the first level in headless Chromium", { skip: !chromiumPath && "chromium is not installed", timeout: 240000 }, async (t) => {
  assert.ok(fs.existsSync(path.join(site, "haunt.html")), `no page at ${site}: run ./haunt web first`);
  fs.mkdirSync(shots, { recursive: true });
  const server = await serve(site);
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.scale, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  page.on("console", (m) => {
    if (m.type() === "error" || /Error|error:/.test(m.text())) problems.push(m.text());
  });
  await page.goto(`${server.url}/haunt.html`);
  await ready(page, "Ghost");

  await t.test("the canvas fills the portrait screen in device pixels", async () => {
    const size = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    assert.deepEqual(size, [540, 960, 360, 640]);
  });

  // The level at rest, as the desktop screenshot test sees it: floor, walls, the ghost mid-screen.
  await untilGameTime(page, 2);
  const restPng = await page.screenshot({ path: path.join(shots, "level-rest.png") });
  const rest = await pixels(page, restPng);
  await t.test("the level is drawn", () => {
    assert.equal(rest.width, 540);
    assert.equal(rest.height, 960);
    assert.ok(has(rest, 0x533f31), "floor colour");
    assert.ok(has(rest, 0x6b645f), "wall colour");
    assert.ok(near(rest, (505 * rest.width + 270) * 4, 0xa8b8db), "the ghost mid-screen");
  });

  const before = await page.evaluate(() => Module.haunt.object("Ghost").pos);
  let midPng = null, mid = null;
  const script = JSON.parse(fs.readFileSync(path.join(here, "level-drag.json"), "utf8"));
  await playTouches(page, script, async (step) => {
    if (step.t === 0.5) {
      await new Promise((r) => setTimeout(r, 400));
      midPng = await page.screenshot({ path: path.join(shots, "level-drag.png") });
      mid = await page.evaluate(() => Module.haunt.object("Ghost").pos);
    }
  });
  await t.test("a drag moves the ghost the way the finger went", async () => {
    assert.ok(mid, "a picture mid-drag");
    assert.ok(mid[0] - before[0] > 0.3, `ghost x ${before[0]} -> ${mid[0]}`);
    const drag = await pixels(page, midPng);
    // Around the resting ghost (mid-screen): dissolved and moved, it looks different.
    const f = differing(rest, drag, [230, 440, 310, 570]);
    assert.ok(f > 0.3, `only ${f.toFixed(2)} of the ghost's box changed`);
  });

  await t.test("frames per second", async () => {
    const a = await page.evaluate(() => Module.haunt.stats());
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, 3000));
    const b = await page.evaluate(() => Module.haunt.stats());
    const fps = ((b.frames - a.frames) * 1000) / (Date.now() - t0);
    const ms = (b.workMs - a.workMs) / (b.frames - a.frames);
    t.diagnostic(`level 1 in headless Chromium: ${fps.toFixed(1)} fps, ${ms.toFixed(2)} ms of work per frame`);
    assert.ok(fps > 5, `${fps} fps`);
  });

  await t.test("what the game stored survives a reload", async () => {
    const reportsBefore = await page.evaluate(() => Module.haunt.reports());
    assert.ok(reportsBefore.length >= 1, "the level start was reported");
    assert.equal(await page.evaluate(() => Module.haunt.setPref("WebTestValue", 1234)), true);
    await page.reload();
    await ready(page, "Ghost");
    assert.equal(await page.evaluate(() => Module.haunt.pref("WebTestValue")), 1234);
    const reportsAfter = await page.evaluate(() => Module.haunt.reports());
    assert.deepEqual(reportsAfter.slice(0, reportsBefore.length), reportsBefore);
  });

  assert.deepEqual(problems, [], "errors on the page");
});
