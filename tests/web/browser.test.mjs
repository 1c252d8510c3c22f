// The web build in headless Chromium: the page (?level=1) boots the first level into a phone-sized
// canvas, a scripted drag through real touch events moves the ghost, what the game stored is
// still there after a reload, the queued reports reach a local collector, and without ?level the page comes up on the title, whose Play
// starts the level. Skipped when Chromium is missing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { chromiumPath, launch, measureFps, ready, root, serve, site, untilGameTime } from "./page.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

// tools/collector on a free port with a fresh database; count() reads how many reports it keeps.
async function startCollector() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "haunt-collector-"));
  const db = path.join(dir, "reports.sqlite3");
  const port = await new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
  const proc = spawn(path.join(root, "tools/collector/collector"), ["--port", String(port), "--db", db], { stdio: "ignore" });
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((resolve) => {
      const c = net.connect(port, "127.0.0.1", () => { c.end(); resolve(true); }).on("error", () => resolve(false));
    });
    if (up) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  return {
    url: `http://127.0.0.1:${port}/reports`,
    count: () => Number(execFileSync("python3", ["-c",
      "import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute('SELECT count(DISTINCT id) FROM reports').fetchone()[0])", db]).toString()),
    stop: () => { proc.kill(); fs.rmSync(dir, { recursive: true, force: true }); },
  };
}
const shots = process.env.HAUNT_WEB_SHOTS || path.join(root, "build-web/test-shots");

// A phone in portrait: 360 x 640 CSS pixels at 1.5 device pixels each (software WebGL is
// slow at a real phone's 3; any ratio above 1 shows the canvas is sized in device pixels).
// Input scripts are written for a 1080 x 1920 screen, y up.
const phone = { width: 360, height: 640, scale: 1.5 };
const toCss = 360 / 1080;
// The middle of the resting ghost's body in the 540 x 960 picture (top-left origin).
const ghostBox = [262, 372, 282, 390];

// Plays an input script as touch events the page receives from the browser: pixels of the
// 1080 x 1920 screen (y up), times in the game's unscaled seconds from the call, as haunt-sim
// plays them, so a slow software renderer stretches the script instead of skipping it.
async function playTouches(page, script, onStep) {
  const cdp = await page.context().newCDPSession(page);
  const start = await page.evaluate(() => Module.haunt.stats().unscaledTime);
  const down = new Map();
  for (const step of script) {
    await untilUnscaled(page, start + step.t);
    if (!step.touch) continue;
    const id = step.id ?? 0;
    const point = { x: step.x * toCss, y: (1920 - step.y) * toCss, id };
    if (step.touch === "up") down.delete(id);
    else down.set(id, point);
    const type = step.touch === "down" ? "touchStart" : step.touch === "move" ? "touchMove" : "touchEnd";
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: [...down.values()] });
    if (onStep) await onStep(step, start);
  }
  await cdp.detach();
}
const untilUnscaled = (page, s) =>
  page.waitForFunction((at) => Module.haunt.stats().unscaledTime >= at, s, { timeout: 60000, polling: 20 });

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
// The fraction of pixels in the box (top-left origin) that are pale and blue-grey, as the ghost's body
// is; the level card's band fades over it on the page's own clock, so its exact colour varies from run to run.
function paleShare(img, [x0, y0, x1, y1]) {
  let n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * img.width + x) * 4, [r, g, b] = img.data.slice(i, i + 3);
      if (Math.min(r, g, b) > 0x40 && b >= r + 8) ++n;
    }
  return n / ((x1 - x0) * (y1 - y0));
}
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
  await page.goto(`${server.url}/haunt.html?level=1`);
  await ready(page, "Ghost");

  await t.test("the canvas fills the portrait screen in device pixels", async () => {
    const size = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    assert.deepEqual(size, [540, 960, 360, 640]);
  });

  // The level at rest, as the desktop screenshot test sees it: floor, walls, the ghost high up (the camera's
  // framing stops short of the north wall).
  await untilGameTime(page, 2);
  const restPng = await page.screenshot({ path: path.join(shots, "level-rest.png") });
  const rest = await pixels(page, restPng);
  await t.test("the level is drawn", () => {
    assert.equal(rest.width, 540);
    assert.equal(rest.height, 960);
    assert.ok(has(rest, 0x2a231f), "floor colour");
    assert.ok(has(rest, 0x3b3a3b), "wall colour");
    const ghost = paleShare(rest, ghostBox);
    assert.ok(ghost > 0.8, `the ghost under the level card: ${ghost.toFixed(2)} of its box`);
  });

  const before = await page.evaluate(() => Module.haunt.object("Ghost").pos);
  let midPng = null, mid = null;
  const script = JSON.parse(fs.readFileSync(path.join(here, "level-drag.json"), "utf8"));
  await playTouches(page, script, async (step, start) => {
    if (step.t === 0.5) {
      await untilUnscaled(page, start + 0.9);
      midPng = await page.screenshot({ path: path.join(shots, "level-drag.png") });
      mid = await page.evaluate(() => Module.haunt.object("Ghost").pos);
    }
  });
  // Headless Chromium lets sound start without a gesture, so only the wiring shows here:
  // one running context whose node pulls the mix.
  await t.test("the mix plays through Web Audio", async () => {
    const audio = await page.evaluate(() =>
      Object.values(Module.hauntAudio).filter((a) => a.ctx).map((a) => [a.ctx.state, typeof a.node.onaudioprocess]));
    assert.deepEqual(audio, [["running", "function"]]);
  });

  await t.test("a drag moves the ghost the way the finger went", async () => {
    assert.ok(mid, "a picture mid-drag");
    assert.ok(mid[0] - before[0] > 0.3, `ghost x ${before[0]} -> ${mid[0]}`);
    const drag = await pixels(page, midPng);
    // Around the resting ghost (high up): dissolved and moved, it looks different.
    const f = differing(rest, drag, [230, 330, 310, 420]);
    assert.ok(f > 0.3, `only ${f.toFixed(2)} of the ghost's box changed`);
  });

  await t.test("what the game stored survives a reload", async () => {
    const reportsBefore = await page.evaluate(() => Module.haunt.reports());
    assert.ok(reportsBefore.length >= 1, "the level start was reported");
    assert.equal(await page.evaluate(() => Module.haunt.setPref("WebTestValue", 1234)), true);
    await page.reload();
    await ready(page, "Ghost");
    assert.equal(await page.evaluate(() => Module.haunt.pref("WebTestValue")), 1234);
    const reportsAfter = await page.evaluate(() => Module.haunt.reports());
    // The earlier reports are still queued, and the level's new start joined them.
    assert.ok(reportsAfter.length > reportsBefore.length, `${reportsAfter.length} reports after the reload`);
    assert.deepEqual(reportsAfter.slice(0, reportsBefore.length), reportsBefore);
  });

  await t.test("the page's reports arrive at a local collector, each once", async () => {
    const queued = await page.evaluate(() => Module.haunt.reports());
    assert.ok(queued.length >= 2, `${queued.length} reports queued`);
    const collector = await startCollector();
    try {
      assert.equal(await page.evaluate((url) => Module.haunt.startUploads(url), collector.url), true);
      await page.waitForFunction(() => Module.haunt.reports().length === 0, null, { timeout: 30000, polling: 200 });
      assert.equal(collector.count(), queued.length, "every queued report, once by id");
    } finally {
      collector.stop();
    }
  });

  await t.test("without ?level the page boots through the title, and Play starts the stored level", async () => {
    await page.goto(`${server.url}/haunt.html`);
    await ready(page, "PlayButton");
    assert.equal(await page.evaluate(() => Module.haunt.object("Ghost")), null, "no level behind the title");
    await untilUnscaled(page, 1.5);
    const title = await pixels(page, await page.screenshot({ path: path.join(shots, "title.png") }));
    assert.ok(has(title, 0x584492), "the Play button");
    // Play sits 180 canvas units below the middle of the 1080 x 1920 screen.
    await playTouches(page, [{ t: 0.1, touch: "down", x: 540, y: 780 }, { t: 0.15, touch: "up", x: 540, y: 780 }]);
    await ready(page, "Ghost");
  });

  assert.deepEqual(problems, [], "errors on the page");
  // A figure for the log, not a check: speed is measured by bench/web/fps.mjs.
  const { fps, workMs } = await measureFps(page, 2000);
  t.diagnostic(`level 1 at ${phone.width * phone.scale}x${phone.height * phone.scale}: ${fps.toFixed(1)} fps, engine ${workMs.toFixed(2)} ms/frame`);
});
