// The browser edition's "t" in headless Chromium: a stand-in for Web
// Serial's port object relays the page's bytes over a local WebSocket to a
// pseudo-terminal, where a C-Kermit server receives the file. The received
// file must be the saved one byte for byte, the message line must say
// "Download Complete" and the screen be the PC edition's after a transfer
// that succeeded; a second "t" uses the same port without asking again.
// Without Web Serial, "t" hands the file to the browser as a download.
//
// Usage: node serial_e2e.js URL PLOTIX_EXE WORK_DIR BROWSER
"use strict";
const assert = require("assert");
const { spawn, spawnSync } = require("child_process");
const fs = require("fs");
const net = require("net");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { WebSocketServer } = require("ws");
const driver = require("./page_driver");
const { sleep, canvasPng, samePixels } = driver;
// A transfer keeps the editor busy longer than a key does.
const settled = (page) => driver.settled(page, 60000);
const press = (page, key, times = 1) => driver.press(page, key, times, 60000);
const type = (page, text) => driver.type(page, text, 60000);

const [url, plotix, work, browserPath] = process.argv.slice(2);
const Name = "~my pic.48"; // a repeat prefix and a blank in the name

const children = [];

async function waitFor(test, what, ms = 10000) {
  for (let waited = 0; !test(); waited += 25) {
    assert.ok(waited < ms, "timed out waiting for " + what);
    await sleep(25);
  }
}
const trace = (page) => page.evaluate(() => PlotixPage.module.FS.readFile("/tmp/trace.txt", { encoding: "utf8" }));
const messages = (text) => text.split("\n").filter((l) => l.startsWith("message: ")).map((l) => l.slice(9));

// The calculator's end: a TCP server that socat joins to a pseudo-terminal,
// and a C-Kermit server on that terminal. Resolves to the TCP connection.
async function calculator(recv) {
  let socket = null;
  const tcp = net.createServer((s) => { socket = s; });
  await new Promise((r) => tcp.listen(0, "127.0.0.1", r));
  const tty = path.join(work, "ttyA");
  children.push(spawn("socat", [`pty,raw,echo=0,link=${tty}`, `tcp:127.0.0.1:${tcp.address().port}`]));
  await waitFor(() => fs.existsSync(tty) && socket, "the pseudo-terminal");
  fs.mkdirSync(recv, { recursive: true });
  children.push(spawn("kermit", ["-Y", "-B", "-q", "-C", `set line ${tty}, set carrier-watch off, set speed 9600, ` +
    "set flow-control none, set file names literal, set receive pathnames absolute, " +
    "set file collision overwrite, server"], { cwd: recv, stdio: "ignore" }));
  await sleep(1000);
  return { socket, tcp };
}

// In the page: navigator.serial whose port is a WebSocket to `wsUrl`. It
// counts the requests for a port and keeps the options the port was opened with.
function standIn(wsUrl) {
  window.serialRequests = 0;
  window.serialOpened = null;
  const port = {
    readable: null,
    writable: null,
    async open(options) {
      window.serialOpened = JSON.stringify(options);
      const ws = new WebSocket(wsUrl);
      ws.binaryType = "arraybuffer";
      await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
      port.readable = new ReadableStream({
        start(controller) {
          ws.onmessage = (e) => controller.enqueue(new Uint8Array(e.data));
          ws.onclose = () => controller.close();
        },
      });
      port.writable = new WritableStream({ write(chunk) { ws.send(chunk); } });
    },
  };
  Object.defineProperty(Navigator.prototype, "serial", {
    get: () => ({ async requestPort() { ++window.serialRequests; return port; } }),
  });
}

async function main() {
  const recv = path.join(work, "recv");
  const { socket, tcp } = await calculator(recv);
  const wss = new WebSocketServer({ host: "127.0.0.1", port: 0 });
  await new Promise((r) => wss.on("listening", r));
  wss.on("connection", (ws) => {
    ws.on("message", (data) => socket.write(data));
    socket.on("data", (data) => ws.send(data));
  });
  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads, { recursive: true });
  const browser = await puppeteer.launch({
    executablePath: browserPath,
    args: process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [],
  });
  let failed = false;
  try {
    // With Web Serial: the stand-in.
    const page = await browser.newPage();
    page.on("pageerror", (e) => { failed = true; console.error("page error:", e.message); });
    await page.evaluateOnNewDocument(standIn, `ws://127.0.0.1:${wss.address().port}/`);
    await page.goto(url + "?trace=trace.txt");
    await page.waitForFunction(() => PlotixPage.firstFrame > 0, { timeout: 20000 });
    await settled(page);
    await press(page, "d");
    await press(page, "Enter");
    await press(page, "ArrowRight", 9);
    await press(page, "Enter");
    await press(page, "s");
    await type(page, Name);
    await press(page, "Enter");
    await press(page, "t");
    await press(page, "Enter"); // the name Save left
    const saved = Buffer.from(await page.evaluate((n) => Array.from(PlotixPage.module.FS.readFile("/files/" + n)), Name));
    const received = path.join(recv, Name);
    assert.ok(fs.existsSync(received), "nothing arrived: " + fs.readdirSync(recv).join("|"));
    assert.ok(saved.equals(fs.readFileSync(received)), "the received file differs from the saved one");
    assert.strictEqual(messages(await trace(page)).pop(), "Download Complete");
    assert.strictEqual(await page.evaluate(() => window.serialOpened),
      JSON.stringify({ baudRate: 9600, dataBits: 8, stopBits: 1, parity: "none", flowControl: "none" }));
    // The screen is the PC edition's after a transfer program that succeeded.
    const pc = path.join(work, "pc");
    fs.mkdirSync(pc);
    fs.writeFileSync(path.join(pc, "PLOTIX.opt"), "0\n/bin/sh\n/bin/true\n");
    fs.writeFileSync(path.join(pc, "s.rec"), ["key d", "key Enter", ...Array(9).fill("key Right"), "key Enter",
      "key s", `text ${Name}`, "key Enter", "key t", "key Enter", ""].join("\n"));
    const r = spawnSync(plotix, ["--headless", "--replay", "s.rec", "--screenshot", "shot.png"], { cwd: pc });
    assert.strictEqual(r.status, 3, "the PC edition's replay");
    await canvasPng(page, path.join(work, "sent.png"));
    assert.ok(samePixels(path.join(work, "sent.png"), path.join(pc, "shot.png")), "the screen after t differs from the PC edition's");

    // Again: the same port, not asked for again.
    fs.unlinkSync(received);
    await press(page, "t");
    await press(page, "Enter");
    assert.ok(fs.existsSync(received) && saved.equals(fs.readFileSync(received)), "the second send did not arrive");
    assert.strictEqual(messages(await trace(page)).pop(), "Download Complete");
    assert.strictEqual(await page.evaluate(() => window.serialRequests), 1);
    await page.close();

    // Without Web Serial: a download, and the message says so.
    const plain = await browser.newPage();
    plain.on("pageerror", (e) => { failed = true; console.error("page error:", e.message); });
    await plain.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, "serial", { get: () => undefined });
    });
    const cdp = await plain.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await plain.goto(url + "?trace=trace.txt");
    await plain.waitForFunction(() => PlotixPage.firstFrame > 0, { timeout: 20000 });
    await settled(plain);
    await press(plain, "t");
    await type(plain, Name); // the file the first page saved is in the kept folder
    await press(plain, "Enter");
    // (The browser may change the name: Chromium makes the leading ~ a _.)
    await waitFor(() => fs.readdirSync(downloads).some((f) => !f.endsWith(".crdownload")), "the download");
    await sleep(200);
    const downloaded = path.join(downloads, fs.readdirSync(downloads)[0]);
    assert.ok(saved.equals(fs.readFileSync(downloaded)), "the downloaded file differs from the saved one");
    assert.strictEqual(messages(await trace(plain)).pop(), "No serial port: file downloaded");
  } finally {
    await browser.close();
    wss.close();
    tcp.close();
    socket.destroy();
    for (const c of children) c.kill();
  }
  assert.ok(!failed, "the page reported errors");
  console.log("page serial: passed");
}

main().catch((e) => {
  console.error("page serial:", e);
  for (const c of children) c.kill();
  process.exit(1);
});
