// Frames per second of the web build's first level in headless Chromium (software WebGL),
// at the device pixel ratios given (default 1 1.5 3) on a 360 x 640 CSS-pixel phone screen.
// usage: node bench/web/fps.mjs [RATIO...]   (after ./haunt web and tests/web/run.sh's npm ci)
import { chromiumPath, launch, measureFps, ready, serve, site, untilGameTime } from "../../tests/web/page.mjs";

if (!chromiumPath) {
  console.error("fps: chromium is not installed");
  process.exit(1);
}
const ratios = process.argv.slice(2).map(Number);
const server = await serve(site);
const browser = await launch();
for (const scale of ratios.length ? ratios : [1, 1.5, 3]) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: scale, hasTouch: true });
  const page = await context.newPage();
  await page.goto(`${server.url}/haunt.html?level=1`);
  await ready(page, "Ghost");
  await untilGameTime(page, 1);
  const { fps, workMs } = await measureFps(page, 5000);
  console.log(`${360 * scale}x${640 * scale}: ${fps.toFixed(1)} fps, engine work ${workMs.toFixed(2)} ms/frame`);
  await context.close();
}
await browser.close();
server.close();
