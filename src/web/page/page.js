// The page around the editor: it shows the frames the editor presents on
// the canvas, queues the keyboard's and the pointer's events for it and wakes
// its waits, and keeps the editor's current folder (IndexedDB) with the list
// of its files, the file picker and the drop. Nothing leaves the browser.
"use strict";

const PlotixPage = (() => {
  // The editor's code is fetched and compiled while the rest of the page
  // loads (as it arrives where the server calls it application/wasm).
  const compileWhole = () => fetch("plotix.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
  const compiled = (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch("plotix.wasm")) : Promise.reject())
    .catch(compileWhole);
  const Folder = "/files";
  const RecordBytes = 112; // the layout of DomRecord in canvas_window.cpp
  const Kind = { key: 1, move: 2, press: 3, leave: 4, resize: 5, wake: 6 };

  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const list = document.getElementById("file-list");
  const status = document.getElementById("status");
  let context = null;
  let module = null;
  const queue = [];
  let wake = null; // resolves the editor's wait, when it waits
  let lastTake = 0; // when the editor last took events

  function queueRecord(record) {
    queue.push(record);
    if (wake) wake();
  }

  // The canvas at the largest whole CSS scale that fits its stage.
  function fit() {
    const w = canvas.width, h = canvas.height;
    const scale = Math.max(1, Math.floor(Math.min(stage.clientWidth / w, stage.clientHeight / h)));
    canvas.style.width = w * scale + "px";
    canvas.style.height = h * scale + "px";
  }

  // ---- the window interface's page side (called by canvas_window.cpp) ----
  const page = {
    open(width, height, title) {
      canvas.width = width;
      canvas.height = height;
      context = canvas.getContext("2d", { alpha: false });
      document.title = title;
      fit();
      canvas.focus();
    },
    present(heap, rgba, width, height, boxes, count, heap32) {
      const pixels = new Uint8ClampedArray(heap.buffer, rgba, width * height * 4);
      const image = new ImageData(pixels, width, height);
      for (let i = 0; i < count; ++i) {
        const at = (boxes >> 2) + 4 * i;
        context.putImageData(image, 0, 0, heap32[at], heap32[at + 1], heap32[at + 2], heap32[at + 3]);
      }
      if (!page.firstFrame) page.firstFrame = performance.now();
    },
    // The editor ended (Quit): the last screen stays.
    close() {
      page.ended = true;
      say("PLOTIX has ended. Reload the page to start it again.");
    },
    setTitle(title) {
      document.title = title;
    },
    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    },
    take(heap32, heapF64, writeText, out, capacity) {
      const n = Math.min(capacity, queue.length);
      if (n > 0) lastTake = performance.now();
      for (let i = 0; i < n; ++i) {
        const r = queue.shift(), at = out + i * RecordBytes;
        heap32[at >> 2] = r.kind;
        heap32[(at >> 2) + 1] = r.mods || 0;
        heap32[(at >> 2) + 2] = r.button || 0;
        heapF64[(at + 16) >> 3] = r.x || 0;
        heapF64[(at + 24) >> 3] = r.y || 0;
        heapF64[(at + 32) >> 3] = r.width || 0;
        heapF64[(at + 40) >> 3] = r.height || 0;
        writeText(r.code || "", at + 48, 32);
        writeText(r.key || "", at + 80, 32);
      }
      return n;
    },
    // Until an event comes, or ms have passed (ms < 0: no timer at all). The
    // timed wake goes through a message, so that the next timer the editor
    // asks for is not one nested in a timer (which browsers stretch to 4 ms).
    wait(ms) {
      if (queue.length) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          if (timer) clearTimeout(timer);
          wake = null;
          resolve();
        };
        wake = done;
        if (ms >= 0) {
          timer = setTimeout(() => {
            timer = 0;
            const channel = new MessageChannel();
            channel.port1.onmessage = () => { if (wake === done) done(); };
            channel.port2.postMessage(0);
          }, ms);
        }
      });
    },
    // A drawing was saved: the folder is written to IndexedDB and the file
    // handed to the browser as a download.
    fileSaved(path) {
      sync();
      download(path);
    },
    // ---- the serial port (Web Serial), for "t"; see serial below ----
    serialAvailable() {
      return !!(navigator.serial && navigator.serial.requestPort);
    },
    serialOpen() {
      return serial.open();
    },
    serialRead(ms, capacity) {
      return serial.read(ms, capacity);
    },
    serialWrite(bytes) {
      return serial.write(bytes);
    },
    firstFrame: 0,
    image: null, // a decoded image for the template, until the editor takes it
    // Whether the editor has taken every event, and waits again, long enough
    // ago that what it drew is shown (a frame is held at most 66 ms). For
    // tests and measurements.
    idle() {
      return queue.length === 0 && wake !== null && performance.now() - lastTake > 80;
    },
  };

  // ---- the serial port ----
  // The port the user chose the first time "t" sent a file, kept open for
  // the session. What it receives is gathered in chunks for the editor's
  // reads, which wait until bytes come or their time is up.
  const serial = {
    port: null,
    reader: null,
    chunks: [],
    failed: false,
    wake: null,
    // 0, 1 when no port was chosen, 2 when it cannot be opened.
    async open() {
      try {
        if (!this.port) this.port = await navigator.serial.requestPort();
      } catch (e) {
        say("No serial port chosen");
        return 1;
      }
      try {
        if (!this.reader) {
          if (!this.port.readable) {
            await this.port.open({ baudRate: 9600, dataBits: 8, stopBits: 1, parity: "none", flowControl: "none" });
          }
          this.reader = this.port.readable.getReader();
          this.failed = false;
          this.pump(this.reader);
        }
      } catch (e) {
        say("The serial port cannot be opened: " + e.message);
        this.port = null; // the next "t" asks for one again
        return 2;
      }
      this.chunks = []; // nothing from before is taken for an answer
      return 0;
    },
    async pump(reader) {
      try {
        for (;;) {
          const { value, done } = await reader.read();
          if (done) break;
          if (value && value.length) this.chunks.push(value);
          if (this.wake) this.wake();
        }
      } catch (e) {
        say("The serial port failed: " + e.message);
      }
      if (this.reader === reader) {
        // A port that failed (unplugged) is closed; the next "t" opens it again.
        this.reader = null;
        this.failed = true;
        try { reader.releaseLock(); await this.port.close(); } catch (e) { /* already gone */ }
      }
      if (this.wake) this.wake();
    },
    take(capacity) {
      const out = new Uint8Array(Math.min(capacity, this.chunks.reduce((n, c) => n + c.length, 0)));
      let at = 0;
      while (at < out.length) {
        const c = this.chunks[0];
        const n = Math.min(c.length, out.length - at);
        out.set(c.subarray(0, n), at);
        at += n;
        if (n === c.length) this.chunks.shift();
        else this.chunks[0] = c.subarray(n);
      }
      return out;
    },
    // What came within ms (at most capacity bytes; none when the time is up),
    // or null when the port failed.
    read(ms, capacity) {
      if (this.chunks.length) return Promise.resolve(this.take(capacity));
      if (this.failed || !this.reader) return Promise.resolve(null);
      return new Promise((resolve) => {
        const done = () => {
          clearTimeout(timer);
          this.wake = null;
          resolve(this.chunks.length ? this.take(capacity) : this.reader ? new Uint8Array(0) : null);
        };
        const timer = setTimeout(done, Math.max(0, ms));
        this.wake = done;
      });
    },
    // 0, or -1 when the port failed.
    async write(bytes) {
      let writer = null;
      try {
        writer = this.port.writable.getWriter();
        await writer.write(bytes);
        return 0;
      } catch (e) {
        say("The serial port failed: " + e.message);
        return -1;
      } finally {
        if (writer) writer.releaseLock();
      }
    },
  };

  // ---- input ----
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0) |
      (e.getModifierState && e.getModifierState("AltGraph") ? 16 : 0) | (e.repeat ? 32 : 0);
  }
  // The browser keeps its own reload, zoom, tab and developer keys.
  function browserKey(e) {
    if (e.metaKey || e.key === "F5" || e.key === "F12") return true;
    return e.ctrlKey && !e.altKey && "rRwWtTnNlL+-=0".includes(e.key);
  }
  function inControl(e) {
    return e.target instanceof Element && e.target.closest("#files") !== null;
  }
  document.addEventListener("keydown", (e) => {
    if (inControl(e) || browserKey(e) || e.isComposing) return;
    e.preventDefault();
    queueRecord({ kind: Kind.key, code: e.code, key: e.key, mods: modifiers(e) });
  });
  function pointer(kind, e, button) {
    const r = canvas.getBoundingClientRect();
    queueRecord({ kind, button, x: e.clientX - r.left, y: e.clientY - r.top, width: r.width, height: r.height });
  }
  canvas.addEventListener("pointermove", (e) => pointer(Kind.move, e, 0));
  canvas.addEventListener("pointerdown", (e) => {
    if (e.button !== 0 && e.button !== 2) return;
    e.preventDefault();
    canvas.focus();
    pointer(Kind.press, e, e.button === 0 ? 0 : 1);
  });
  canvas.addEventListener("pointerleave", () => queueRecord({ kind: Kind.leave }));
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  const refit = () => {
    fit();
    queueRecord({ kind: Kind.resize });
  };
  window.addEventListener("resize", refit);
  document.addEventListener("fullscreenchange", refit);

  // ---- the folder ----
  function say(text) {
    status.textContent = text;
  }
  function sync() {
    module.FS.syncfs(false, (err) => { if (err) say("Could not keep the files: " + err); });
    refreshList();
  }
  function download(path) {
    const name = path.split("/").pop();
    const bytes = module.FS.readFile(path.startsWith("/") ? path : Folder + "/" + path);
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
  function files() {
    const FS = module.FS;
    return FS.readdir(Folder).filter((n) => n !== "." && n !== ".." && FS.isFile(FS.stat(Folder + "/" + n).mode)).sort();
  }
  function refreshList() {
    list.replaceChildren();
    for (const name of files()) {
      const li = document.createElement("li");
      const label = document.createElement("span");
      label.className = "name";
      label.textContent = name;
      const get = document.createElement("button");
      get.textContent = "Download";
      get.addEventListener("click", () => download(Folder + "/" + name));
      const del = document.createElement("button");
      del.textContent = "Delete";
      del.addEventListener("click", () => {
        module.FS.unlink(Folder + "/" + name);
        sync();
        say(name + " deleted");
      });
      li.append(label, get, del);
      list.append(li);
    }
  }
  // A PNG or JPEG becomes the template to trace over: the browser decodes
  // it (upright, as its EXIF orientation says) and the editor takes its
  // pixels at its next pass.
  const isImage = (file) => /^image\/(png|jpeg)$/.test(file.type) || /\.(png|jpe?g)$/i.test(file.name);
  async function useAsTemplate(file) {
    const bitmap = await createImageBitmap(file);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context2d = canvas.getContext("2d");
    context2d.drawImage(bitmap, 0, 0);
    const pixels = context2d.getImageData(0, 0, bitmap.width, bitmap.height);
    page.image = { rgba: new Uint8Array(pixels.data.buffer), width: bitmap.width, height: bitmap.height };
    bitmap.close();
    queueRecord({ kind: Kind.wake });
    say(file.name + " is the template (F3 shows and hides it)");
  }
  // A file from the picker or a drop goes into the folder under its name.
  async function addFiles(fileList) {
    for (const file of fileList) {
      if (isImage(file)) {
        try {
          await useAsTemplate(file);
        } catch (e) {
          say(file.name + " cannot be read as an image");
        }
        continue;
      }
      const name = file.name;
      if (!name || name.includes("/") || name === "." || name === "..") continue;
      module.FS.writeFile(Folder + "/" + name, new Uint8Array(await file.arrayBuffer()));
      say(name + " added");
    }
    sync();
    canvas.focus();
  }
  document.getElementById("file-picker").addEventListener("change", (e) => {
    addFiles(e.target.files);
    e.target.value = "";
  });
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dropping");
    if (e.dataTransfer && e.dataTransfer.files.length) addFiles(e.dataTransfer.files);
  });

  // ---- start ----
  // The page's address may ask for a record of the session (?record=NAME),
  // written when the editor ends, as --record writes it, and for a trace of
  // its messages (?trace=NAME), as --trace writes it; both in /tmp.
  function arguments_() {
    const query = new URLSearchParams(location.search);
    const args = [];
    for (const option of ["record", "trace"]) {
      const name = query.get(option);
      if (name) args.push("--" + option, "/tmp/" + name.replace(/\//g, "_"));
    }
    return args;
  }
  async function start() {
    module = await PlotixModule({
      plotixPage: page,
      instantiateWasm: (imports, receive) => {
        compiled.then((m) => WebAssembly.instantiate(m, imports).then((instance) => receive(instance, m)))
          .catch((e) => say("PLOTIX could not start: " + e));
        return {};
      },
      preRun: [(m) => {
        m.FS.mkdir(Folder);
        m.FS.mount(m.FS.filesystems.IDBFS, {}, Folder);
        m.FS.chdir(Folder);
        m.addRunDependency("plotix-folder");
        m.FS.syncfs(true, (err) => {
          if (err) say("Could not read the kept files: " + err);
          m.removeRunDependency("plotix-folder");
        });
      }],
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
    });
    refreshList();
    page.module = module;
    page.ended = false;
    try {
      module.callMain(arguments_());
    } catch (e) {
      if (!(e && e.name === "ExitStatus")) throw e;
    }
  }

  page.start = start;
  page.ended = false;
  page.module = null;
  return page;
})();
