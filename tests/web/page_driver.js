// What the page's end-to-end scripts share: waiting for the editor to take
// every event, typing keys as the page gets them, and reading the canvas.
"use strict";
const fs = require("fs");
const { spawnSync } = require("child_process");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The editor waits for input with nothing due (no timer) and has taken
// every event queued.
async function settled(page, timeout = 20000) {
  await page.waitForFunction(() => PlotixPage.idle(), { polling: 20, timeout });
}

async function press(page, key, times = 1, timeout = 20000) {
  for (let i = 0; i < times; ++i) {
    await page.keyboard.press(key);
    await settled(page, timeout);
  }
}

async function type(page, text, timeout = 20000) {
  for (const c of text) await press(page, c, 1, timeout);
}

// The canvas's pixels, exactly, as a PNG file.
async function canvasPng(page, file) {
  const data = await page.$eval("#screen", (c) => c.toDataURL("image/png"));
  fs.writeFileSync(file, Buffer.from(data.split(",")[1], "base64"));
}

function samePixels(a, b) {
  const r = spawnSync("compare", ["-metric", "AE", a, b, "null:"], { encoding: "utf8" });
  return r.stderr.trim() === "0";
}

module.exports = { sleep, settled, press, type, canvasPng, samePixels };
