// The real window: SDL2 shows the framebuffer in the window's surface, sending
// only the rectangles that changed, and turns the desktop's keyboard, pointer
// and close events into device events. The only file that knows SDL; built
// into the window module (window_module.h), which exports its table.
#include <SDL.h>
#include <langinfo.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "device/graphics.h"
#include "host/host_devices.h"
#include "device/pc_keys.h"
#include "system/signals.h"
#include "host/window.h"
#include "host/window_module.h"

namespace plotix::sdl {

struct Window {
  SDL_Window* window = nullptr;
  int width = 0, height = 0;       // framebuffer size
  int areaW = 0, areaH = 0;        // the window's size as of the event being translated
  bool pointerUnsure = false;      // the last pointer position SDL gave may be stale
  bool lastKeyAlt = false;         // the last key went down with Alt held
  Display* xDisplay = nullptr;     // the X connection (null: another video driver)...
  ::Window xWindow = 0;            // ...and the window on it
  int xFd = -1;                    // the connection's socket, waited on for events
  uint8_t paletteOf = 0;           // the mode (highest colour) the palette was made for
  bool paletteMade = false;
  uint32_t palette[256] = {};      // colour numbers as the surface's pixels
  std::vector<uint8_t> shown;      // the colour numbers the surface holds

  ~Window() {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();  // also ends SDL's D-Bus connection
  }
};

// The functions of window.h on this module's window; the table at the end
// hands them to the program.
Window* WindowOpen(const Graphics& g);
void WindowPresent(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes);
void WindowPoll(Window& w, int waitMs, std::vector<DeviceEvent>& out);
void WindowSetTitle(Window& w, const std::string& title);
void WindowWarpPointer(Window& w, int x, int y);

namespace {

// Where the framebuffer goes in an area of w x h: the largest integer scale
// that fits (at least 1: the window is never smaller than the framebuffer,
// and a full screen that is gets the framebuffer's middle), centred.
struct Placement {
  int x = 0, y = 0, scale = 1;
};

Placement PlaceFrame(const Window& win, int w, int h) {
  Placement p;
  p.scale = std::max(1, std::min(w / win.width, h / win.height));
  p.x = (w - win.width * p.scale) / 2;
  p.y = (h - win.height * p.scale) / 2;
  return p;
}

// The largest integer scale (at least 2) at which the window fits the
// desktop's usable area, with a little room for the title bar and borders.
int InitialScale(int width, int height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  const int s = std::min((usable.w - 16) / width, (usable.h - 48) / height);
  return std::max(2, s);
}

void MakePalette(Window& w, const Graphics& g, const SDL_PixelFormat* f) {
  if (w.paletteMade && w.paletteOf == g.highest) return;
  for (int c = 0; c < 256; ++c) {
    const uint32_t rgb = PaletteRGB(g, static_cast<uint8_t>(c));
    w.palette[c] = SDL_MapRGB(f, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb));
  }
  w.paletteOf = g.highest;
  w.paletteMade = true;
}

// Draws a box of the shown frame into the surface, each pixel a block of
// scale x scale, clipped to the surface; the window rectangle it covered.
SDL_Rect DrawBox(Window& w, SDL_Surface* s, const Placement& at, const FrameBox& b) {
  const int k = at.scale;
  const int left = std::max(at.x + b.x1 * k, 0), right = std::min(at.x + (b.x2 + 1) * k, s->w);
  const int top = std::max(at.y + b.y1 * k, 0), bottom = std::min(at.y + (b.y2 + 1) * k, s->h);
  if (left >= right || top >= bottom) return SDL_Rect{0, 0, 0, 0};
  auto* base = static_cast<uint8_t*>(s->pixels);
  const int bpp = s->format->BytesPerPixel;
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * s->pitch;
    const int fy = (y - at.y) / k;
    if (y > top && (y - at.y) % k != 0) {
      // The same framebuffer row as the window row above.
      std::memcpy(row + left * bpp, row - s->pitch + left * bpp, static_cast<std::size_t>(right - left) * bpp);
      continue;
    }
    const uint8_t* src = w.shown.data() + static_cast<std::size_t>(fy) * w.width;
    if (bpp == 4) {
      // Whole blocks from the first framebuffer column on, each k pixels.
      auto* out = reinterpret_cast<uint32_t*>(row);
      int x = left;
      for (int fx = (left - at.x) / k; x < right; ++fx) {
        const uint32_t px = w.palette[src[fx]];
        const int end = std::min(right, at.x + (fx + 1) * k);
        for (; x < end; ++x) out[x] = px;
      }
    } else {
      for (int x = left; x < right; ++x) {
        const uint32_t px = w.palette[src[(x - at.x) / k]];
        std::memcpy(row + x * bpp, &px, static_cast<std::size_t>(bpp));  // little-endian low bytes
      }
    }
  }
  return SDL_Rect{left, top, right - left, bottom - top};
}

// Shows the boxes of the shown frame; with `whole`, the letterbox too.
void Paint(Window& w, const std::vector<FrameBox>& boxes, bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(w.window);
  if (!s || w.shown.empty()) return;
  const Placement at = PlaceFrame(w, s->w, s->h);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  std::vector<SDL_Rect> rects;
  if (whole) {
    std::memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * s->h);  // black is 0 in every format
    rects.push_back(DrawBox(w, s, at, FrameBox{0, 0, w.width - 1, w.height - 1}));
  } else {
    for (const FrameBox& b : boxes) {
      const SDL_Rect r = DrawBox(w, s, at, b);
      if (r.w > 0) rects.push_back(r);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole) SDL_UpdateWindowSurface(w.window);
  else if (!rects.empty()) SDL_UpdateWindowSurfaceRects(w.window, rects.data(), static_cast<int>(rects.size()));
}

// The pointer's window position as a framebuffer pixel, rounded down (also
// left of or above the picture). The size is the one the window had when the
// event was made: a motion queued before a resize was measured before it.
void ToFrame(const Window& w, int wx, int wy, int& fx, int& fy) {
  const Placement at = PlaceFrame(w, w.areaW, w.areaH);
  const auto down = [](int v, int k) { return v >= 0 ? v / k : -((-v + k - 1) / k); };
  fx = down(wx - at.x, at.scale);
  fy = down(wy - at.y, at.scale);
}

// Where the pointer is now, asked of the X server, when it is over the window
// (SDL's own idea of it may be stale).
void AddPointerNow(Window& w, std::vector<DeviceEvent>& out) {
  if (!w.xDisplay) return;
  ::Window root = 0, child = 0;
  int rx = 0, ry = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(w.xDisplay, w.xWindow, &root, &child, &rx, &ry, &x, &y, &mask)) return;
  if (x < 0 || y < 0 || x >= w.areaW || y >= w.areaH) return;
  DeviceEvent d;
  d.kind = DeviceEvent::Motion;
  ToFrame(w, x, y, d.x, d.y);
  out.push_back(d);
}

void ToggleFullScreen(Window& w) {
  const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::vector<int> KeyBytes(const SDL_Keysym& k) {
  const bool numLock = (k.mod & KMOD_NUM) != 0;
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {KeyEnter};
    case SDLK_BACKSPACE: return {KeyBackspace};
    case SDLK_TAB: return {KeyTab};
    case SDLK_ESCAPE: return {KeyEscape};
    case SDLK_UP: return {KeyExtended, ScanUp};
    case SDLK_DOWN: return {KeyExtended, ScanDown};
    case SDLK_RIGHT: return {KeyExtended, ScanRight};
    case SDLK_LEFT: return {KeyExtended, ScanLeft};
    case SDLK_HOME: return {KeyExtended, ScanHome};
    case SDLK_END: return {KeyExtended, ScanEnd};
    case SDLK_PAGEUP: return {KeyExtended, ScanPgUp};
    case SDLK_PAGEDOWN: return {KeyExtended, ScanPgDn};
    case SDLK_INSERT: return {KeyExtended, ScanIns};
    case SDLK_DELETE: return {KeyExtended, ScanDel};
    case SDLK_PAUSE:
      if (k.mod & KMOD_CTRL) return {KeyExtended, ScanCtrlBreak};  // Ctrl+Pause is the PC's Ctrl+Break
      return {};
    default: break;
  }
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10) return {KeyExtended, ScanF1 + static_cast<int>(k.sym - SDLK_F1)};
  if (!numLock) {  // the keypad's second labels
    switch (k.sym) {
      case SDLK_KP_8: return {KeyExtended, ScanUp};
      case SDLK_KP_2: return {KeyExtended, ScanDown};
      case SDLK_KP_6: return {KeyExtended, ScanRight};
      case SDLK_KP_4: return {KeyExtended, ScanLeft};
      case SDLK_KP_7: return {KeyExtended, ScanHome};
      case SDLK_KP_1: return {KeyExtended, ScanEnd};
      case SDLK_KP_9: return {KeyExtended, ScanPgUp};
      case SDLK_KP_3: return {KeyExtended, ScanPgDn};
      case SDLK_KP_0: return {KeyExtended, ScanIns};
      case SDLK_KP_PERIOD: return {KeyExtended, ScanDel};
      default: break;
    }
  }
  if ((k.mod & KMOD_CTRL) && k.sym >= SDLK_a && k.sym <= SDLK_z) return {static_cast<int>(k.sym - SDLK_a) + 1};
  return {};  // printable keys arrive as text input
}

bool IsModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
      return true;
    default:
      return false;
  }
}

// Alt+Enter and F11 switch between the window and the full screen; neither
// key did anything on the PC (an extended key the program ignores).
bool IsFullScreenKey(const SDL_Keysym& k) {
  return k.sym == SDLK_F11 || ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT) != 0);
}

void Translate(Window& w, const SDL_Event& ev, std::vector<DeviceEvent>& out) {
  DeviceEvent d;
  switch (ev.type) {
    case SDL_QUIT:
      d.kind = DeviceEvent::Close;
      out.push_back(d);
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          d.kind = DeviceEvent::Close;
          out.push_back(d);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          w.areaW = ev.window.data1;
          w.areaH = ev.window.data2;
          w.pointerUnsure = true;
          Paint(w, {}, true);
          break;
        case SDL_WINDOWEVENT_MOVED:
          w.pointerUnsure = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          Paint(w, {}, true);  // the shown frame again; the desktop asked for it
          break;
        case SDL_WINDOWEVENT_LEAVE:
          d.kind = DeviceEvent::Leave;
          out.push_back(d);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (IsModifierKey(ev.key.keysym.sym)) break;
      // Left Alt combinations give no text. Right Alt is AltGr on many
      // layouts, which types characters.
      w.lastKeyAlt = (ev.key.keysym.mod & KMOD_LALT) != 0;
      if (IsFullScreenKey(ev.key.keysym)) {
        if (!ev.key.repeat) ToggleFullScreen(w);
        break;
      }
      d.bytes = KeyBytes(ev.key.keysym);
      if (!d.bytes.empty()) out.push_back(d);
      break;
    case SDL_TEXTINPUT:
      if (!w.lastKeyAlt) TextToKeys(ev.text.text, out);
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      if (ev.motion.xrel == 0 && ev.motion.yrel == 0) {
        // SDL repeats its last position when the focus or the window's place
        // changes, though the pointer now lies elsewhere in the window.
        w.pointerUnsure = true;
        break;
      }
      d.kind = DeviceEvent::Motion;
      ToFrame(w, ev.motion.x, ev.motion.y, d.x, d.y);
      out.push_back(d);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT) {
        // The press acts where it was made.
        d.kind = DeviceEvent::Motion;
        ToFrame(w, ev.button.x, ev.button.y, d.x, d.y);
        out.push_back(d);
        d.kind = DeviceEvent::Press;
        d.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        out.push_back(d);
      }
      break;
    default:
      break;
  }
}

// The video drivers worth asking: a display must be named, so that SDL
// neither falls back to an off-screen driver (the program would run
// invisibly) nor has the Wayland library complain on the console.
std::string VideoDrivers() {
  if (const char* forced = std::getenv("SDL_VIDEODRIVER")) return forced;
  std::string drivers;
  if (std::getenv("DISPLAY")) drivers = "x11";
  // The Wayland socket is named relative to XDG_RUNTIME_DIR unless absolute.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && (wayland[0] == '/' || std::getenv("XDG_RUNTIME_DIR")))
    drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

extern "C" void DropSdlLog(void*, int, SDL_LogPriority, const char*) {}

void FindXConnection(Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  w.xDisplay = info.info.x11.display;
  w.xWindow = info.info.x11.window;
  w.xFd = ConnectionNumber(w.xDisplay);
}

// The title holds dashes beyond ASCII, which X11 takes only in a UTF-8
// locale: the user's character set if it is UTF-8, C.UTF-8 otherwise. Only
// the character classification changes, never how numbers are read.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

Window* WindowOpen(const Graphics& g) {
  UseUtf8Characters();
  // SDL's own log lines are not the program's console output.
  SDL_LogSetOutputFunction(DropSdlLog, nullptr);
  const std::string drivers = VideoDrivers();
  if (drivers.empty()) return nullptr;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  // Signals are the program's: a Ctrl-C must not turn into a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The window's own surface, not a GL texture behind it: the frame is
  // drawn on the CPU and only what changed is sent.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (g.width <= 0 || g.height <= 0) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;

  auto w = std::make_unique<Window>();
  w->width = g.width;
  w->height = g.height;
  const int scale = InitialScale(g.width, g.height);
  w->window = SDL_CreateWindow("PLOTIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, g.width * scale,
                               g.height * scale, SDL_WINDOW_RESIZABLE);
  if (!w->window) return nullptr;  // the destructor shuts the video subsystem again
  // Never smaller than the screen at scale 1, so the scale stays whole.
  SDL_SetWindowMinimumSize(w->window, g.width, g.height);
  SDL_GetWindowSize(w->window, &w->areaW, &w->areaH);
  if (!SDL_GetWindowSurface(w->window)) return nullptr;
  FindXConnection(*w);
  SDL_ShowCursor(SDL_DISABLE);  // the program draws its own cursor
  SDL_StartTextInput();
  return w.release();
}

void WindowPresent(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes) {
  if (g.width != w.width || g.height != w.height) return;  // another mode than the window's
  SDL_Surface* s = SDL_GetWindowSurface(w.window);
  if (!s) return;
  MakePalette(w, g, s->format);
  const bool first = w.shown.size() != g.frame.size();
  if (first) w.shown = g.frame;
  else CopyFrameBoxes(w.shown, g.frame, w.width, boxes);
  Paint(w, boxes, first);
}

void WindowSetTitle(Window& w, const std::string& title) { SDL_SetWindowTitle(w.window, title.c_str()); }

void WindowPoll(Window& w, int waitMs, std::vector<DeviceEvent>& out) {
  SDL_Event ev;
  SDL_PumpEvents();
  if (waitMs != 0 && SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
    if (w.xFd >= 0) {
      // Wait on the X connection itself (everything it had was pumped), with
      // the terminating signals let in only during the wait: one that
      // arrives ends it, none is missed before it.
      sigset_t block, old;
      sigemptyset(&block);
      AddTerminationSignals(block);
      pthread_sigmask(SIG_BLOCK, &block, &old);
      if (!PendingTerminationSignal()) {
        pollfd p{w.xFd, POLLIN, 0};
        timespec ts{waitMs / 1000, (waitMs % 1000) * 1000000L};
        ppoll(&p, 1, waitMs < 0 ? nullptr : &ts, &old);
      }
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
      SDL_PumpEvents();
    } else {
      // Another video driver: SDL's wait, in slices, so that a signal is seen.
      SDL_WaitEventTimeout(nullptr, waitMs < 0 ? 100 : waitMs);
    }
  }
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(w, ev, out);
  if (w.pointerUnsure) {
    w.pointerUnsure = false;
    AddPointerNow(w, out);
  }
}

void WindowWarpPointer(Window& w, int x, int y) {
  if (SDL_GetMouseFocus() != w.window) return;  // the pointer is elsewhere: it stays free
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w.window, &ww, &wh);
  const Placement at = PlaceFrame(w, ww, wh);
  // The middle of the pixel's block, which maps back to the same pixel.
  SDL_WarpMouseInWindow(w.window, at.x + x * at.scale + at.scale / 2, at.y + y * at.scale + at.scale / 2);
}

}  // namespace plotix::sdl

namespace {

using plotix::sdl::Window;

constexpr PlotixWindowModule Table = {
    PlotixWindowModuleVersion,
    [](const plotix::Graphics& g) -> void* { return plotix::sdl::WindowOpen(g); },
    [](void* w) { delete static_cast<Window*>(w); },
    [](void* w, const plotix::Graphics& g, const std::vector<plotix::FrameBox>& boxes) {
      plotix::sdl::WindowPresent(*static_cast<Window*>(w), g, boxes);
    },
    [](void* w, int waitMs, std::vector<plotix::DeviceEvent>& out) {
      plotix::sdl::WindowPoll(*static_cast<Window*>(w), waitMs, out);
    },
    [](void* w, int x, int y) { plotix::sdl::WindowWarpPointer(*static_cast<Window*>(w), x, y); },
    [](void* w, const char* title) { plotix::sdl::WindowSetTitle(*static_cast<Window*>(w), title); },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PlotixWindowModule* plotix_window_module() {
  return &Table;
}
