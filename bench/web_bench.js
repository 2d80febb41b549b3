// The browser edition's figures in headless Chromium (bench/web.sh): load
// to first frame, key to changed pixels, CPU per frame while the pointer
// moves over the canvas, and idle (a performance trace of the page with no
// input: timers fired, CPU). Prints key=value pairs, as bench/winbench does.
// Usage: node web_bench.js URL BROWSER
"use strict";
const puppeteer = require("puppeteer-core");

const [url, browserPath] = process.argv.slice(2);
const floor = url.endsWith("floor.html");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const percentile = (v, p) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(p * s.length))]; };

async function open(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1000 });
  await page.goto(url);
  await page.waitForFunction(() => PlotixPage.firstFrame > 0, { timeout: 20000 });
  // Each present's time, and each key's, on the page's clock.
  await page.evaluate(() => {
    window.benchPresents = [];
    window.benchKeys = [];
    const present = PlotixPage.present;
    PlotixPage.present = function (...args) {
      present.apply(this, args);
      window.benchPresents.push(performance.now());
    };
    document.addEventListener("keydown", (e) => window.benchKeys.push(e.timeStamp), true);
  });
  await page.waitForFunction(() => PlotixPage.idle(), { polling: 20 });
  return page;
}

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return metrics.find((m) => m.name === "TaskDuration").value;
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: browserPath,
    args: process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [],
  });
  const out = {};
  try {
    // Load to first frame: the first present after the navigation started
    // (page.js, plotix.js and plotix.wasm fetched, compiled and started).
    const loads = [];
    for (let i = 0; i < 7; ++i) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1600, height: 1000 });
      await page.goto(url);
      await page.waitForFunction(() => PlotixPage.firstFrame > 0, { timeout: 20000 });
      loads.push(await page.evaluate(() => PlotixPage.firstFrame));
      await page.close();
    }
    out.first_frame_ms = median(loads.slice(1)).toFixed(1); // the first load also fills the cache
    out.first_frame_cold_ms = loads[0].toFixed(1);

    const page = await open(browser);
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");

    // Key to changed pixels: an arrow key moves the cursor; the time from
    // the key event to the present that shows it.
    const latencies = [];
    for (let i = 0; i < 60; ++i) {
      await page.keyboard.press(i % 2 ? "ArrowLeft" : "ArrowRight");
      await sleep(40);
      const l = await page.evaluate(() => {
        const key = window.benchKeys[window.benchKeys.length - 1];
        const shown = window.benchPresents.find((t) => t >= key);
        return shown === undefined ? -1 : shown - key;
      });
      if (l >= 0) latencies.push(l);
    }
    out.latency_median_ms = median(latencies).toFixed(2);
    out.latency_p90_ms = percentile(latencies, 0.9).toFixed(2);

    // The pointer moving over the canvas, 125 positions a second for 2 s.
    const box = await page.$eval("#screen", (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    await page.waitForFunction(() => PlotixPage.idle(), { polling: 20 });
    const presents0 = await page.evaluate(() => window.benchPresents.length);
    const cpu0 = await taskSeconds(cdp);
    const t0 = Date.now();
    for (let i = 0; i < 250; ++i) {
      const a = (i / 250) * 2 * Math.PI;
      await page.mouse.move(box[0] + box[2] * (0.5 + 0.2 * Math.cos(a)), box[1] + box[3] * (0.5 + 0.2 * Math.sin(a)));
      const wait = t0 + (i + 1) * 8 - Date.now();
      if (wait > 0) await sleep(wait);
    }
    await sleep(100);
    const seconds = (Date.now() - t0) / 1000;
    const cpu = (await taskSeconds(cdp)) - cpu0;
    const frames = (await page.evaluate(() => window.benchPresents.length)) - presents0;
    out.motion_fps = (frames / seconds).toFixed(0);
    out.motion_pct = ((100 * cpu) / seconds).toFixed(2);
    out.motion_ms_per_frame = ((1000 * cpu) / Math.max(1, frames)).toFixed(3);
    out.motion_ms_per_event = ((1000 * cpu) / 250).toFixed(3);

    // Idle: move the pointer off the canvas, let the title settle, then a
    // performance trace of 5 s without input.
    await page.mouse.move(5, 5);
    await sleep(500);
    const idleCpu0 = await taskSeconds(cdp);
    await page.tracing.start({ categories: ["devtools.timeline", "disabled-by-default-devtools.timeline"] });
    await sleep(5000);
    const idleCpu = (await taskSeconds(cdp)) - idleCpu0;
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
    const count = (name) => trace.traceEvents.filter((e) => e.name === name).length;
    out.idle_timers_fired = count("TimerFire");
    out.idle_timers_installed = count("TimerInstall");
    out.idle_animation_frames = count("FireAnimationFrame");
    out.idle_wakeups_per_s = ((count("TimerFire") + count("FireAnimationFrame")) / 5).toFixed(1);
    out.idle_pct = ((100 * idleCpu) / 5).toFixed(3);
  } finally {
    await browser.close();
  }
  console.log(Object.entries(out).map(([k, v]) => `${k}=${v}`).join(" "));
}

main().catch((e) => {
  console.error("web_bench: " + (e && e.stack ? e.stack : e));
  process.exit(1);
});
