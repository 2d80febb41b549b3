// The program's side of the page's window: the window calls of window.h go
// to the canvas window's table, and its neutral events become the bytes a
// PC keyboard gives. Takes the place of the PC edition's module loader.
#include <emscripten.h>

#include <memory>
#include <string>

#include "console/text_screen.h"
#include "device/graphics.h"
#include "device/pc_keys.h"
#include "host/host.h"
#include "host/host_devices.h"
#include "host/window.h"
#include "web/canvas_window.h"

namespace plotix {

// The window's `window` is the canvas window's own; it has no module.
Window::~Window() { CanvasWindowApi()->close(window); }

namespace {

// The most events one poll call can take: the size of the stack array handed to the table.
constexpr int EventBatch = 64;

// One code for a plain key, KeyExtended and then a scan code for an extended one, and an empty
// list for a key that gives no bytes. Modifiers matter only to the letters at the end.
std::vector<int> KeyBytes(int key, int mods) {
  switch (key) {
    case PlotixKeyEnter:
    case PlotixKeyKeypadEnter: return {KeyEnter};
    case PlotixKeyBackspace: return {KeyBackspace};
    case PlotixKeyTab: return {KeyTab};
    case PlotixKeyEscape: return {KeyEscape};
    case PlotixKeyUp: return {KeyExtended, ScanUp};
    case PlotixKeyDown: return {KeyExtended, ScanDown};
    case PlotixKeyRight: return {KeyExtended, ScanRight};
    case PlotixKeyLeft: return {KeyExtended, ScanLeft};
    case PlotixKeyHome: return {KeyExtended, ScanHome};
    case PlotixKeyEnd: return {KeyExtended, ScanEnd};
    case PlotixKeyPageUp: return {KeyExtended, ScanPgUp};
    case PlotixKeyPageDown: return {KeyExtended, ScanPgDn};
    case PlotixKeyInsert: return {KeyExtended, ScanIns};
    case PlotixKeyDelete: return {KeyExtended, ScanDel};
    default: break;
  }
  // The scan codes run on from F1's, so F3 gives ScanF1 + 2. F11 and F12 lie outside the range and
  // give nothing.
  if (key >= PlotixKeyF1 && key <= PlotixKeyF10) return {KeyExtended, ScanF1 + (key - PlotixKeyF1)};
  // Ctrl with a letter gives its control code: 'c' - 'a' + 1 is 3 for Ctrl+C.
  if ((mods & PlotixModCtrl) && key >= 'a' && key <= 'z') return {key - 'a' + 1};
  return {};  // printable keys arrive as text
}

// The rows lie end to end, so the width serves as the pitch too. The size is the one stored at
// opening, and `pixels` must hold that many bytes.
void Present(Window& w, const uint8_t* pixels, const uint32_t* palette, const std::vector<FrameBox>& boxes) {
  const PlotixFrame frame{pixels, w.text.width, w.text.height, w.text.width, palette};
  std::vector<PlotixBox> out;
  for (const FrameBox& b : boxes) out.push_back({b.x1, b.y1, b.x2, b.y2});
  CanvasWindowApi()->present(w.window, &frame, out.data(), static_cast<int>(out.size()));
}

// clang-format off
EM_JS(void, PageFileSaved, (const char* path), {
  if (Module.plotixPage) Module.plotixPage.fileSaved(UTF8ToString(path));
});
// clang-format on

}  // namespace

bool HostRunsPrograms(const Host&) { return false; }

// The call into the page is synchronous, so the path's buffer lives until the page has made its
// own string of it.
void HostFileSaved(Host&, const std::string& path) { PageFileSaved(path.c_str()); }

std::unique_ptr<Window> WindowOpen(const Graphics& g) {
  void* window = CanvasWindowApi()->open(g.width, g.height, "PLOTIX", nullptr);
  if (!window) return nullptr;
  // Made only once the canvas window is open, because the destructor closes whatever handle it
  // holds.
  auto w = std::make_unique<Window>();
  w->window = window;
  w->text.width = g.width;
  w->text.height = g.height;
  w->text.highest = 15;
  return w;
}

// All 256 colours are worked out again on each call, so a changed palette shows with the next
// present. The frame in `g` must still have the size given to WindowOpen.
void WindowPresent(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes) {
  uint32_t palette[256];
  for (int c = 0; c < 256; ++c) palette[c] = PaletteRGB(g, static_cast<uint8_t>(c));
  Present(w, g.frame.data(), palette, boxes);
}

void WindowPresentText(Window& w, const TextScreen& s) {
  RenderTextScreen(s, w.text.width, w.text.height, w.text.frame);
  uint32_t palette[256];
  for (int c = 0; c < 256; ++c) palette[c] = TextColourRgb(static_cast<uint8_t>(c));
  // One box covers the whole text frame. Its corners are inclusive, hence the -1: a width of 640
  // ends at column 639.
  Present(w, w.text.frame.data(), palette, {FrameBox{0, 0, w.text.width - 1, w.text.height - 1}});
}

void WindowSetTitle(Window& w, const std::string& title) { CanvasWindowApi()->setTitle(w.window, title.c_str()); }

// The page has no descriptors: its events alone, as the interface gives them.
void WindowPollFds(Window& w, int waitMs, std::vector<int>, std::vector<PlotixEvent>& out) {
  // Nothing is translated here: F11 and Alt+Enter reach the caller as key events, whereas
  // WindowPoll acts on them itself.
  PlotixEvent events[EventBatch];
  const int n = CanvasWindowApi()->poll(w.window, waitMs, events, EventBatch);
  out.insert(out.end(), events, events + n);
}

// Appends to `out` without clearing it. One window event may become no device event, as with a key
// that has no bytes, or be split up by TextToKeys.
void WindowPoll(Window& w, int waitMs, std::vector<DeviceEvent>& out) {
  PlotixEvent events[EventBatch];
  const int n = CanvasWindowApi()->poll(w.window, waitMs, events, EventBatch);
  for (int i = 0; i < n; ++i) {
    const PlotixEvent& e = events[i];
    // Fresh for each event, so no field carries over from the one before; a key leaves the kind at
    // its default.
    DeviceEvent d;
    switch (e.kind) {
      case PlotixEventKeyDown:
        // Alt+Enter and F11 are the full screen's, never the editor's.
        if (e.key == PlotixKeyF11 || ((e.key == PlotixKeyEnter || e.key == PlotixKeyKeypadEnter) && (e.mods & PlotixModAlt))) {
          CanvasWindowApi()->toggleFullScreen(w.window);
          break;
        }
        d.bytes = KeyBytes(e.key, e.mods);
        // A plain letter has no bytes here; its character comes with the text event, so it isn't
        // entered twice.
        if (!d.bytes.empty()) out.push_back(d);
        break;
      case PlotixEventText: TextToKeys(e.text, out); break;
      case PlotixEventMotion:
        d.kind = DeviceEvent::Motion;
        d.x = e.x;
        d.y = e.y;
        out.push_back(d);
        break;
      case PlotixEventLeave:
        d.kind = DeviceEvent::Leave;
        out.push_back(d);
        break;
      case PlotixEventPress:
        d.kind = DeviceEvent::Press;
        // Only the button is passed on, so the place of a press has to come from the motion events
        // before it.
        d.button = e.button;
        out.push_back(d);
        break;
      case PlotixEventClose:
        d.kind = DeviceEvent::Close;
        out.push_back(d);
        break;
      // Other kinds, such as PlotixEventResized, are dropped.
      default: break;
    }
  }
}

void WindowWarpPointer(Window& w, int x, int y) { CanvasWindowApi()->warpPointer(w.window, x, y); }

}  // namespace plotix
