// Shared by the browser test and the fps measurement: a local server for the page, Debian's
// Chromium with software WebGL, and waiting for the game to run.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const site = process.env.HAUNT_WEB_DIR || path.join(root, "build-web/bin");

function which(name) {
  try {
    return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim() || null;
  } catch {
    return null;
  }
}
export const chromiumPath = process.env.HAUNT_CHROMIUM || which("chromium");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
export function serve(dir) {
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

export async function launch() {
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
export async function ready(page, name, timeout = 60000) {
  await page.waitForFunction((n) => window.Module && Module.haunt && Module.calledRun && Module.haunt.object(n) !== null,
    name, { timeout, polling: 100 });
  return page.evaluate(() => Module.haunt.stats());
}
export async function untilGameTime(page, seconds) {
  await page.waitForFunction((s) => Module.haunt.stats().time >= s, seconds, { timeout: 60000, polling: 50 });
}


// Frames the page drew per second over `ms`, and the engine's own work per frame (step, draw
// list, GL calls; the rest is the browser's compositing and software rasterising).
export async function measureFps(page, ms = 3000) {
  const a = await page.evaluate(() => Module.haunt.stats());
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, ms));
  const b = await page.evaluate(() => Module.haunt.stats());
  const frames = b.frames - a.frames;
  return { fps: (frames * 1000) / (Date.now() - t0), workMs: frames ? (b.workMs - a.workMs) / frames : 0 };
}
