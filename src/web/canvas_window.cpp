// The page's window: the window interface on an HTML canvas. The frame is
// drawn into <canvas id="screen">, whose own size is the frame's (the page
// scales it by CSS); the page's listeners queue plain records of the DOM's
// key and pointer events, which become the interface's events here. A wait
// for events is an await on the page (Asyncify): the browser's thread runs
// on, and with no deadline no timer is set at all.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/window_api.h"
#include "web/canvas_window.h"
#include "web/dom_keys.h"
#include "web/pointer_map.h"

namespace plotix {

namespace {

// A DOM event as the page's listener queued it (written by the page at
// these offsets).
struct DomRecord {
  int kind;    // DomRecordKind
  int mods;    // 1 shift, 2 ctrl, 4 alt, 8 meta, 16 AltGr, 32 auto-repeat
  int button;  // a press: 0 left, 1 right
  int pad;
  double x, y;           // the pointer relative to the canvas, in CSS pixels
  double width, height;  // the canvas as shown, in CSS pixels
  char code[32];
  char key[32];
};
static_assert(offsetof(DomRecord, x) == 16 && offsetof(DomRecord, code) == 48 && offsetof(DomRecord, key) == 80 &&
              sizeof(DomRecord) == 112);

// DomWake: something for the editor that is no event (an image to take).
enum DomRecordKind { DomKeyDown = 1, DomPointerMove, DomPointerDown, DomPointerLeave, DomResize, DomWake };

struct CanvasWindow {
  int width = 0, height = 0;
  std::vector<uint32_t> rgba;  // the frame as the canvas's pixels, R G B A in memory order
  uint32_t palette[256] = {};
  bool paletteMade = false;
  std::vector<PlotixEvent> ready;  // events made from records, not yet handed out
};

constexpr int RecordBatch = 64;

// clang-format off
EM_JS(void, PageOpen, (int width, int height, const char* title), {
  Module.plotixPage.open(width, height, UTF8ToString(title));
});
EM_JS(void, PagePresent, (const void* rgba, int width, int height, const int* boxes, int count), {
  Module.plotixPage.present(HEAPU8, rgba, width, height, boxes, count, HEAP32);
});
EM_JS(void, PageSetTitle, (const char* title), { Module.plotixPage.setTitle(UTF8ToString(title)); });
EM_JS(void, PageToggleFullScreen, (void), { Module.plotixPage.toggleFullScreen(); });
EM_JS(int, PageTakeRecords, (void* out, int capacity), {
  return Module.plotixPage.take(HEAP32, HEAPF64, stringToUTF8, out, capacity);
});
EM_JS(void, PageClose, (void), { Module.plotixPage.close(); });
EM_ASYNC_JS(void, PageWait, (int ms), { await Module.plotixPage.wait(ms); });
// clang-format on

// RGBA in memory order for a 0x00RRGGBB colour (wasm is little-endian).
uint32_t CanvasPixel(uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

void Translate(CanvasWindow& w, const DomRecord& r) {
  PlotixEvent e{};
  switch (r.kind) {
    case DomKeyDown: {
      DomKey k;
      k.code = r.code;
      k.key = r.key;
      k.shift = (r.mods & 1) != 0;
      k.ctrl = (r.mods & 2) != 0;
      k.alt = (r.mods & 4) != 0;
      k.meta = (r.mods & 8) != 0;
      k.altGraph = (r.mods & 16) != 0;
      k.repeat = (r.mods & 32) != 0;
      MapDomKey(k, w.ready);
      return;
    }
    case DomPointerMove:
    case DomPointerDown: {
      const FramePoint at = PointerToFrame(r.x, r.y, r.width, r.height, w.width, w.height);
      e.kind = PlotixEventMotion;
      e.x = at.x;
      e.y = at.y;
      w.ready.push_back(e);
      if (r.kind == DomPointerDown) {
        e.kind = PlotixEventPress;
        e.button = r.button;
        w.ready.push_back(e);
      }
      return;
    }
    case DomPointerLeave:
      e.kind = PlotixEventLeave;
      w.ready.push_back(e);
      return;
    case DomResize:
      e.kind = PlotixEventResized;
      w.ready.push_back(e);
      return;
    default: return;
  }
}

void TakeRecords(CanvasWindow& w) {
  DomRecord records[RecordBatch];
  for (;;) {
    const int n = PageTakeRecords(records, RecordBatch);
    for (int i = 0; i < n; ++i) Translate(w, records[i]);
    if (n < RecordBatch) return;
  }
}

void* Open(int width, int height, const char* title, int (*)(void)) {
  auto* w = new CanvasWindow;
  w->width = width;
  w->height = height;
  w->rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
  PageOpen(width, height, title);
  return w;
}

void Close(void* window) {
  delete static_cast<CanvasWindow*>(window);
  PageClose();
}

void Present(void* window, const PlotixFrame* f, const PlotixBox* boxes, int count) {
  CanvasWindow& w = *static_cast<CanvasWindow*>(window);
  if (f->width != w.width || f->height != w.height) return;
  for (int c = 0; c < 256; ++c) w.palette[c] = CanvasPixel(f->palette[c]);
  std::vector<int> shown;
  for (int i = 0; i < count; ++i) {
    const PlotixBox b = boxes[i];
    if (b.x2 < b.x1 || b.y2 < b.y1) continue;
    for (int y = b.y1; y <= b.y2; ++y) {
      const uint8_t* src = f->pixels + static_cast<std::ptrdiff_t>(y) * f->pitch;
      uint32_t* out = w.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w.width);
      for (int x = b.x1; x <= b.x2; ++x) out[x] = w.palette[src[x]];
    }
    shown.insert(shown.end(), {b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1});
  }
  if (!shown.empty()) PagePresent(w.rgba.data(), w.width, w.height, shown.data(), static_cast<int>(shown.size() / 4));
}

int Poll(void* window, int waitMs, PlotixEvent* out, int capacity) {
  CanvasWindow& w = *static_cast<CanvasWindow*>(window);
  TakeRecords(w);
  if (w.ready.empty() && waitMs != 0) {
    PageWait(waitMs);
    TakeRecords(w);
  }
  const int n = std::min(capacity, static_cast<int>(w.ready.size()));
  std::copy(w.ready.begin(), w.ready.begin() + n, out);
  w.ready.erase(w.ready.begin(), w.ready.begin() + n);
  return n;
}

void SetTitle(void*, const char* utf8) { PageSetTitle(utf8); }

// A page cannot move the system pointer: the cursor stays where the program
// put it until the pointer moves again.
void WarpPointer(void*, int, int) {}

// The Fullscreen API wants a user's activation, which a key's lasts a moment
// beyond its listener: long enough for the host, which takes the key at once.
void ToggleFullScreen(void*) { PageToggleFullScreen(); }

constexpr PlotixWindowApi CanvasApi = {
    PLOTIX_WINDOW_API_VERSION,
    Open,
    Close,
    Present,
    Poll,
    SetTitle,
    WarpPointer,
    ToggleFullScreen,
    nullptr,  // the page has no descriptors to wait on
};

}  // namespace

const PlotixWindowApi* CanvasWindowApi() { return &CanvasApi; }

}  // namespace plotix
