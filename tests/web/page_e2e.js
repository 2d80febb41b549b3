// The browser edition end to end, in headless Chromium with real input
// events: a session typed and clicked on the page must leave the canvas
// exactly as the PC edition's headless replay of the same session leaves
// its screenshot, and the file Save downloads must be the PC edition's
// saved file byte for byte. Then a reload keeps the saved file, and a file
// dropped on the page can be got.
//
// Usage: node page_e2e.js URL PLOTIX_EXE WORK_DIR BROWSER
"use strict";
const assert = require("assert");
const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { sleep, settled, press, type, canvasPng, samePixels } = require("./page_driver");

const [url, plotix, work, browserPath] = process.argv.slice(2);
const Settings = "0\n/bin/sh\nplotix-kermit\n"; // the page's own PLOTIX.opt
const CanvasX = 188, CanvasY = 175; // the Canvas's origin on the 640 x 480 screen

// The keys a session types, as the page gets them and as a replay names them.
const Named = { Enter: "Enter", Backspace: "Backspace", ArrowUp: "Up", ArrowDown: "Down",
  ArrowLeft: "Left", ArrowRight: "Right", Escape: "Escape" };

// A click on the screen pixel (x, y) of the canvas, at its CSS scale.
async function click(page, x, y, button = "left") {
  const box = await page.$eval("#screen", (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / c.width };
  });
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale, { button });
  await settled(page);
}
const calc = (cx, cy) => [CanvasX + 2 * cx, CanvasY + 2 * cy];

// The PC edition, headless, in a folder of its own: the replay's screenshot.
function pcRun(name, script, files = {}, args = []) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, "PLOTIX.opt"), Settings);
  for (const [f, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, f), bytes);
  fs.writeFileSync(path.join(dir, "session.rec"), script);
  const r = spawnSync(plotix, ["--headless", "--replay", "session.rec", "--screenshot", "shot.png", ...args],
    { cwd: dir, encoding: "utf8" });
  assert.strictEqual(r.status, 3, `PC edition (${name}) ended with ${r.status}: ${r.stderr}`);
  return dir;
}

async function waitForFile(file) {
  for (let i = 0; i < 200 && !fs.existsSync(file); ++i) await sleep(25);
  await sleep(100); // the download is written in one piece, then renamed; let it finish
  assert.ok(fs.existsSync(file), `no download ${file}`);
}

async function main() {
  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads, { recursive: true });
  const browser = await puppeteer.launch({
    executablePath: browserPath,
    args: process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [],
  });
  let failed = false;
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => { failed = true; console.error("page error:", e.message); });
    await page.setViewport({ width: 1600, height: 1000 });
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await page.goto(url + "?record=session.rec");
    await page.waitForFunction(() => PlotixPage.firstFrame > 0, { timeout: 20000 });
    await settled(page);
    assert.strictEqual(await page.$eval("#screen", (c) => [c.width, c.height].join("x")), "640x480");
    assert.strictEqual(await page.$eval("#screen", (c) => c.style.width), "1280px"); // scale 2 fits

    // F11 and Alt+Enter are the page's full screen and never reach the
    // editor (the record below starts with the session's first key).
    await page.keyboard.press("F11");
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.down("Alt");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Alt");
    await page.waitForFunction(() => document.fullscreenElement === null);
    await settled(page);

    // The session: dots, a line, an arc, a note and its undo, a copied area,
    // save, erase, get.
    await press(page, "d");
    await press(page, "Enter");
    await press(page, "ArrowRight", 6);
    await press(page, "Enter");
    await press(page, "l");
    await click(page, ...calc(20, 10));
    await click(page, ...calc(100, 50));
    await press(page, "a");
    await press(page, "ArrowLeft", 30);
    await press(page, "Enter");
    await press(page, "ArrowUp", 8);
    await press(page, "Enter");
    await press(page, "ArrowLeft", 9);
    await press(page, "Enter");
    await press(page, "n");
    await click(page, ...calc(10, 40));
    await type(page, "HP48");
    await press(page, "Enter");
    await press(page, "Enter");
    await press(page, "ArrowDown", 3);
    await press(page, "n");
    await press(page, "Enter");
    await type(page, "gone");
    await press(page, "Enter");
    await press(page, "Enter");
    await press(page, "Backspace");
    await press(page, "c");
    await click(page, ...calc(15, 5));
    await click(page, ...calc(70, 35));
    await click(page, ...calc(75, 20));
    await press(page, "s");
    await type(page, "e2e.48");
    await press(page, "Enter");
    await waitForFile(path.join(downloads, "e2e.48"));
    const saved = fs.readFileSync(path.join(downloads, "e2e.48"));
    await canvasPng(page, path.join(work, "drawn.png"));
    await press(page, "e");
    await press(page, "y");
    await press(page, "Enter");
    await press(page, "g");
    await press(page, "Enter"); // the name Save left
    await canvasPng(page, path.join(work, "got.png"));
    await press(page, "q");
    await press(page, "y");
    await page.keyboard.press("Enter"); // the editor ends: it waits no more
    await page.waitForFunction(() => PlotixPage.ended, { timeout: 10000 });

    // The page's own record of the session, without the Quit, replayed by
    // the PC edition.
    const record = await page.evaluate(() => new TextDecoder().decode(PlotixPage.module.FS.readFile("/tmp/session.rec")));
    fs.writeFileSync(path.join(work, "page.rec"), record);
    const lines = record.trimEnd().split("\n");
    assert.deepStrictEqual(lines.slice(-3), ["key q", "key y", "key Enter"]);
    assert.deepStrictEqual(lines.slice(0, 4), ["key d", "key Enter", "key Right", "key Right"]);
    assert.ok(record.includes("click left"), "the clicks reached the editor");
    const session = lines.slice(0, -3).join("\n") + "\n";
    const save = lines.findIndex((l, i) => l === "key s" && lines.slice(i + 1, i + 8).join(" ") === "key e key 2 key e key . key 4 key 8 key Enter");
    assert.ok(save > 0, "the save is in the record");
    const upToSave = lines.slice(0, lines.indexOf("key Enter", save) + 1).join("\n") + "\n";
    const pcSaved = pcRun("drawn", upToSave);
    assert.ok(samePixels(path.join(work, "drawn.png"), path.join(pcSaved, "shot.png")), "the drawn canvas differs from the PC edition's screen");
    assert.ok(saved.equals(fs.readFileSync(path.join(pcSaved, "e2e.48"))), "the downloaded file differs from the PC edition's");
    const pcGot = pcRun("got", session);
    assert.ok(samePixels(path.join(work, "got.png"), path.join(pcGot, "shot.png")), "the canvas after Get differs from the PC edition's");

    // A reload keeps the saved file; it is listed and can be got.
    await page.goto(url);
    await page.waitForFunction(() => PlotixPage.firstFrame > 0, { timeout: 20000 });
    await settled(page);
    assert.ok((await page.$$eval("#file-list .name", (n) => n.map((e) => e.textContent))).includes("e2e.48"));
    // The help page on the page's text screen, as the PC edition's terminal shows it.
    await press(page, "F1");
    await canvasPng(page, path.join(work, "help.png"));
    const pcHelp = pcRun("help", "key F1\n");
    assert.ok(samePixels(path.join(work, "help.png"), path.join(pcHelp, "shot.png")), "the help page differs");
    await press(page, "x");
    await press(page, "g");
    await type(page, "e2e.48");
    await press(page, "Enter");
    await canvasPng(page, path.join(work, "reloaded.png"));
    const getSaved = "key F1\nkey x\nkey g\ntext e2e.48\nkey Enter\n";
    const pcReloaded = pcRun("reloaded", getSaved, { "e2e.48": saved });
    assert.ok(samePixels(path.join(work, "reloaded.png"), path.join(pcReloaded, "shot.png")), "the reloaded file shows otherwise");

    // A file dropped on the page goes into the folder and can be got.
    const dropped = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n" +
      "{ #0 #0 }{ #130 #62 } LINE\r\n{ #65 #32 } #20 0.0000 3.1416 ARC\r\n\\>>\r\n";
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], "drop.48"));
      document.getElementById("stage").dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
    }, dropped);
    await page.waitForFunction(() => [...document.querySelectorAll("#file-list .name")].some((e) => e.textContent === "drop.48"));
    await press(page, "g");
    await press(page, "Backspace", 6);
    await type(page, "drop.48");
    await press(page, "Enter");
    await press(page, "y"); // Ok to clear memory?
    await press(page, "Enter");
    await canvasPng(page, path.join(work, "dropped.png"));
    const pcDropped = pcRun("dropped", getSaved + "key g\n" + "key Backspace\n".repeat(6) +
      "text drop.48\nkey Enter\nkey y\nkey Enter\n", { "e2e.48": saved, "drop.48": dropped });
    assert.ok(samePixels(path.join(work, "dropped.png"), path.join(pcDropped, "shot.png")), "the dropped file shows otherwise");

    // A PNG dropped on the page is the template to trace over, as
    // --template makes it (here the saved drawing as --render draws it).
    const pcDrop = path.join(work, "dropped");
    assert.strictEqual(spawnSync(plotix, ["--render", "e2e.48", "template.png"], { cwd: pcDrop }).status, 0);
    const png = fs.readFileSync(path.join(pcDrop, "template.png"));
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], "template.png", { type: "image/png" }));
      document.getElementById("stage").dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
    }, [...png]);
    await page.waitForFunction(() => document.getElementById("status").textContent.includes("template"));
    await settled(page);
    await canvasPng(page, path.join(work, "template.png"));
    const pcTemplate = pcRun("template", getSaved + "key g\n" + "key Backspace\n".repeat(6) +
      "text drop.48\nkey Enter\nkey y\nkey Enter\n", { "e2e.48": saved, "drop.48": dropped, "template.png": png },
      ["--template", "template.png"]);
    assert.ok(samePixels(path.join(work, "template.png"), path.join(pcTemplate, "shot.png")), "the dropped image shows otherwise");
    assert.ok(!(await page.$$eval("#file-list .name", (n) => n.map((e) => e.textContent))).includes("template.png"));
    assert.ok(!failed, "the page reported errors");
  } finally {
    await browser.close();
  }
}

main().then(() => console.log("page e2e: passed"), (e) => {
  console.error("page e2e: " + (e && e.stack ? e.stack : e));
  process.exit(1);
});
