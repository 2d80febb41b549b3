// The real window: SDL2 shows the frame in the window's surface, sending only
// the rectangles that changed, and turns the desktop's keyboard, pointer and
// close events into the plain event records of the window interface
// (host/window_api.h). The only file that knows SDL; built into the window
// module, which exports the interface's table and needs nothing of the
// program's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/window_api.h"
#include "window/window_place.h"

namespace plotix::sdl {

using plotix::window::Area;
using plotix::window::Borders;
using plotix::window::FirstWindow;

struct Window {
  SDL_Window* window = nullptr;
  int width = 0, height = 0;  // frame size
  int areaW = 0, areaH = 0;   // the window's size as of the event being translated
  int (*interrupted)(void) = nullptr;
  bool pointerUnsure = false;  // the last pointer position SDL gave may be stale
  bool lastKeyAlt = false;     // the last key went down with Alt held
  // The frame pixel the pointer was last reported over (or moved onto).
  bool pointerKnown = false;
  int pointerX = 0, pointerY = 0;
  // After a switch to or from the full screen: the pointer is kept on this
  // frame pixel as the window changes, until it is moved.
  bool pinned = false;
  int pinX = 0, pinY = 0;
  int pinWx = -1, pinWy = -1;  // where it was last put, in window coordinates
  uint32_t pinnedAt = 0;
  bool placed = false;  // the first place was checked once the frame was known
  FirstWindow first;
  Display* xDisplay = nullptr;    // the X connection (null: another video driver)...
  ::Window xWindow = 0;           // ...and the window on it
  int xFd = -1;                   // the connection's socket, waited on for events
  uint32_t paletteRgb[256] = {};  // the frame's palette the surface's pixels were made for
  bool paletteMade = false;
  uint32_t palette[256] = {};      // colour numbers as the surface's pixels
  std::vector<uint8_t> shown;      // the colour numbers the surface holds
  std::deque<PlotixEvent> queued;  // translated, not yet handed out

  ~Window() {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();  // also ends SDL's D-Bus connection
  }
};

namespace {

constexpr uint32_t PinMs = 2000;  // how long a switch keeps the pointer pinned at most

// Where the frame goes in an area of w x h: the largest integer scale that
// fits (at least 1: the window is never smaller than the frame, and a full
// screen that is gets the frame's middle), centred.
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

void MakePalette(Window& w, const uint32_t* rgbs, const SDL_PixelFormat* f) {
  if (w.paletteMade && std::memcmp(w.paletteRgb, rgbs, sizeof w.paletteRgb) == 0) return;
  for (int c = 0; c < 256; ++c) {
    const uint32_t rgb = rgbs[c];
    w.palette[c] =
        SDL_MapRGB(f, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  }
  std::memcpy(w.paletteRgb, rgbs, sizeof w.paletteRgb);
  w.paletteMade = true;
}

// Draws a box of the shown frame into the surface, each pixel a block of
// scale x scale, clipped to the surface; the window rectangle it covered.
SDL_Rect DrawBox(Window& w, SDL_Surface* s, const Placement& at, const PlotixBox& b) {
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
      // The same frame row as the window row above.
      std::memcpy(row + left * bpp, row - s->pitch + left * bpp, static_cast<std::size_t>(right - left) * bpp);
      continue;
    }
    const uint8_t* src = w.shown.data() + static_cast<std::size_t>(fy) * w.width;
    if (bpp == 4) {
      // Whole blocks from the first frame column on, each k pixels.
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
void Paint(Window& w, const PlotixBox* boxes, int count, bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(w.window);
  if (!s || w.shown.empty()) return;
  const Placement at = PlaceFrame(w, s->w, s->h);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  std::vector<SDL_Rect> rects;
  if (whole) {
    std::memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * s->h);  // black is 0 in every format
    rects.push_back(DrawBox(w, s, at, PlotixBox{0, 0, w.width - 1, w.height - 1}));
  } else {
    for (int i = 0; i < count; ++i) {
      const SDL_Rect r = DrawBox(w, s, at, boxes[i]);
      if (r.w > 0) rects.push_back(r);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole) SDL_UpdateWindowSurface(w.window);
  else if (!rects.empty()) SDL_UpdateWindowSurfaceRects(w.window, rects.data(), static_cast<int>(rects.size()));
}

// The pointer's window position as a frame pixel, rounded down (also left of
// or above the picture). The size is the one the window had when the event
// was made: a motion queued before a resize was measured before it.
void ToFrame(const Window& w, int wx, int wy, int& fx, int& fy) {
  const Placement at = PlaceFrame(w, w.areaW, w.areaH);
  const auto down = [](int v, int k) { return v >= 0 ? v / k : -((-v + k - 1) / k); };
  fx = down(wx - at.x, at.scale);
  fy = down(wy - at.y, at.scale);
}

// The middle of a frame pixel's block in window coordinates, which maps back
// to the same pixel.
void ToWindow(const Window& w, int fx, int fy, int& wx, int& wy) {
  const Placement at = PlaceFrame(w, w.areaW, w.areaH);
  wx = at.x + fx * at.scale + at.scale / 2;
  wy = at.y + fy * at.scale + at.scale / 2;
}

PlotixEvent Event(int kind) {
  PlotixEvent e{};
  e.kind = kind;
  return e;
}

void AddMotion(Window& w, int fx, int fy) {
  PlotixEvent e = Event(PlotixEventMotion);
  e.x = fx;
  e.y = fy;
  w.queued.push_back(e);
  w.pointerKnown = true;
  w.pointerX = fx;
  w.pointerY = fy;
}

// Where the pointer is now, asked of the X server, in window coordinates;
// false when it is not over the window (SDL's own idea of it may be stale).
bool PointerNow(Window& w, int& x, int& y) {
  if (!w.xDisplay) return false;
  ::Window root = 0, child = 0;
  int rx = 0, ry = 0;
  unsigned mask = 0;
  if (!XQueryPointer(w.xDisplay, w.xWindow, &root, &child, &rx, &ry, &x, &y, &mask)) return false;
  return x >= 0 && y >= 0 && x < w.areaW && y < w.areaH;
}

void AddPointerNow(Window& w) {
  int x = 0, y = 0;
  if (!PointerNow(w, x, y)) return;
  int fx = 0, fy = 0;
  ToFrame(w, x, y, fx, fy);
  AddMotion(w, fx, fy);
}

// While pinned, the window's new size or place puts the pointer back on its
// frame pixel (reported, so that the pointer counts as over the window).
void KeepPointerPinned(Window& w) {
  if (SDL_GetTicks() - w.pinnedAt > PinMs) {
    w.pinned = false;
    w.pointerUnsure = true;
    return;
  }
  ToWindow(w, w.pinX, w.pinY, w.pinWx, w.pinWy);
  SDL_WarpMouseInWindow(w.window, w.pinWx, w.pinWy);
  AddMotion(w, w.pinX, w.pinY);
}

void ToggleFullScreen(Window& w) {
  int x = 0, y = 0;
  if (SDL_GetMouseFocus() == w.window && (PointerNow(w, x, y) || w.pointerKnown)) {
    w.pinned = true;
    w.pinnedAt = SDL_GetTicks();
    if (w.xDisplay) ToFrame(w, x, y, w.pinX, w.pinY);
    else w.pinX = w.pointerX, w.pinY = w.pointerY;
  }
  const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool IsModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR: return true;
    default: return false;
  }
}

// The interface's neutral key code: a printable key is its unshifted
// character, the keypad without Num Lock its second labels.
int NeutralKey(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_RETURN: return PlotixKeyEnter;
    case SDLK_KP_ENTER: return PlotixKeyKeypadEnter;
    case SDLK_BACKSPACE: return PlotixKeyBackspace;
    case SDLK_TAB: return PlotixKeyTab;
    case SDLK_ESCAPE: return PlotixKeyEscape;
    case SDLK_UP: return PlotixKeyUp;
    case SDLK_DOWN: return PlotixKeyDown;
    case SDLK_RIGHT: return PlotixKeyRight;
    case SDLK_LEFT: return PlotixKeyLeft;
    case SDLK_HOME: return PlotixKeyHome;
    case SDLK_END: return PlotixKeyEnd;
    case SDLK_PAGEUP: return PlotixKeyPageUp;
    case SDLK_PAGEDOWN: return PlotixKeyPageDown;
    case SDLK_INSERT: return PlotixKeyInsert;
    case SDLK_DELETE: return PlotixKeyDelete;
    case SDLK_PAUSE: return PlotixKeyBreak;
    default: break;
  }
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F12) return PlotixKeyF1 + static_cast<int>(k.sym - SDLK_F1);
  if ((k.mod & KMOD_NUM) == 0) {
    switch (k.sym) {
      case SDLK_KP_8: return PlotixKeyUp;
      case SDLK_KP_2: return PlotixKeyDown;
      case SDLK_KP_6: return PlotixKeyRight;
      case SDLK_KP_4: return PlotixKeyLeft;
      case SDLK_KP_7: return PlotixKeyHome;
      case SDLK_KP_1: return PlotixKeyEnd;
      case SDLK_KP_9: return PlotixKeyPageUp;
      case SDLK_KP_3: return PlotixKeyPageDown;
      case SDLK_KP_0: return PlotixKeyInsert;
      case SDLK_KP_PERIOD: return PlotixKeyDelete;
      default: break;
    }
  }
  if (k.sym >= 32 && k.sym < 127) return static_cast<int>(k.sym);
  return PlotixKeyNone;
}

int Mods(const SDL_KeyboardEvent& k) {
  int mods = 0;
  if (k.keysym.mod & KMOD_SHIFT) mods |= PlotixModShift;
  if (k.keysym.mod & KMOD_CTRL) mods |= PlotixModCtrl;
  if (k.keysym.mod & KMOD_ALT) mods |= PlotixModAlt;
  if (k.repeat) mods |= PlotixModRepeat;
  return mods;
}

// Text as events of whole code points, each event's text short enough for
// its record.
void AddText(Window& w, const char* text) {
  const std::size_t n = std::strlen(text);
  for (std::size_t i = 0; i < n;) {
    std::size_t end = std::min(n, i + sizeof(PlotixEvent{}.text) - 1);
    while (end > i && end < n && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (end == i) end = std::min(n, i + sizeof(PlotixEvent{}.text) - 1);
    PlotixEvent e = Event(PlotixEventText);
    std::memcpy(e.text, text + i, end - i);
    w.queued.push_back(e);
    i = end;
  }
}

// The first place, once the window manager has said how big its frame is:
// a window whose frame does not lie wholly in the usable area is put where
// the placement with that frame puts it.
void CheckFirstPlace(Window& w) {
  if (w.placed) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) != 0 || top == 0) return;
  w.placed = true;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w.window), &usable) != 0) return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(w.window, &x, &y);
  if (x - left >= usable.x && y - top >= usable.y && x + w.areaW + right <= usable.x + usable.w &&
      y + w.areaH + bottom <= usable.y + usable.h)
    return;
  const FirstWindow f = window::PlaceFirstWindow(Area{usable.x, usable.y, usable.w, usable.h},
                                                 Borders{left, right, top, bottom}, w.width, w.height);
  if (f.w != w.areaW || f.h != w.areaH) SDL_SetWindowSize(w.window, f.w, f.h);
  SDL_SetWindowPosition(w.window, f.x, f.y);
}

void Translate(Window& w, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT: w.queued.push_back(Event(PlotixEventClose)); break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: w.queued.push_back(Event(PlotixEventClose)); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          w.areaW = ev.window.data1;
          w.areaH = ev.window.data2;
          w.queued.push_back(Event(PlotixEventResized));
          if (w.pinned) KeepPointerPinned(w);
          else w.pointerUnsure = true;
          Paint(w, nullptr, 0, true);
          CheckFirstPlace(w);
          break;
        case SDL_WINDOWEVENT_MOVED:
          if (w.pinned) KeepPointerPinned(w);
          else w.pointerUnsure = true;
          CheckFirstPlace(w);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          Paint(w, nullptr, 0, true);  // the shown frame again; the desktop asked for it
          break;
        case SDL_WINDOWEVENT_LEAVE:
          if (w.pinned) break;  // the switch's own comings and goings
          w.pointerKnown = false;
          w.queued.push_back(Event(PlotixEventLeave));
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      if (IsModifierKey(ev.key.keysym.sym)) break;
      // Left Alt combinations give no text. Right Alt is AltGr on many
      // layouts, which types characters.
      w.lastKeyAlt = (ev.key.keysym.mod & KMOD_LALT) != 0;
      PlotixEvent e = Event(PlotixEventKeyDown);
      e.key = NeutralKey(ev.key.keysym);
      e.mods = Mods(ev.key);
      if (e.key != PlotixKeyNone) w.queued.push_back(e);
      break;
    }
    case SDL_TEXTINPUT:
      if (!w.lastKeyAlt) AddText(w, ev.text.text);
      break;
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      if (w.pinned) {
        // The pointer put back on its pixel, or SDL's repeat of a position:
        // nothing the user did. A motion anywhere else ends the pin.
        if ((ev.motion.x == w.pinWx && ev.motion.y == w.pinWy) || (ev.motion.xrel == 0 && ev.motion.yrel == 0)) break;
        w.pinned = false;
      }
      if (ev.motion.xrel == 0 && ev.motion.yrel == 0) {
        // SDL repeats its last position when the focus or the window's place
        // changes, though the pointer now lies elsewhere in the window.
        w.pointerUnsure = true;
        break;
      }
      int fx = 0, fy = 0;
      ToFrame(w, ev.motion.x, ev.motion.y, fx, fy);
      AddMotion(w, fx, fy);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT) {
        // The press acts where it was made.
        w.pinned = false;
        PlotixEvent e = Event(PlotixEventPress);
        ToFrame(w, ev.button.x, ev.button.y, e.x, e.y);
        e.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        w.pointerKnown = true;
        w.pointerX = e.x;
        w.pointerY = e.y;
        w.queued.push_back(e);
      }
      break;
    default: break;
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

extern "C" void DropSdlLog(void* /*unused*/, int /*unused*/, SDL_LogPriority /*unused*/, const char* /*unused*/) {}

void FindXConnection(Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  w.xDisplay = info.info.x11.display;
  w.xWindow = info.info.x11.window;
  w.xFd = ConnectionNumber(w.xDisplay);
}

// The frame a window manager will put round the window, before it is shown:
// asked of the manager (_NET_REQUEST_FRAME_EXTENTS), briefly waited for.
// Without a manager there is none; one that does not answer is taken to draw
// a title bar and thin borders.
Borders ExpectedFrame(const Window& w) {
  if (!w.xDisplay) return Borders{8, 8, 40, 8};
  Display* d = w.xDisplay;
  const ::Window root = DefaultRootWindow(d);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool manager = XGetWindowProperty(d, root, check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                                          &data) == Success &&
                       items > 0;
  if (data) XFree(data);
  if (!manager) return Borders{};
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = w.xWindow;
  request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(d);
  for (int i = 0; i < 50; ++i) {
    data = nullptr;
    if (XGetWindowProperty(d, w.xWindow, extents, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        items == 4 && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);
      const Borders b{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
      XFree(data);
      return b;
    }
    if (data) XFree(data);
    SDL_Delay(2);
  }
  return Borders{8, 8, 40, 8};
}

}  // namespace

Window* WindowOpen(int width, int height, const char* title, int (*interrupted)(void)) {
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
  if (width <= 0 || height <= 0) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;

  auto w = std::make_unique<Window>();
  w->width = width;
  w->height = height;
  w->interrupted = interrupted;
  w->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!w->window) return nullptr;  // the destructor shuts the video subsystem again
  // Never smaller than the screen at scale 1, so the scale stays whole.
  SDL_SetWindowMinimumSize(w->window, width, height);
  FindXConnection(*w);
  // The first scale and place: the largest whole scale at which the window,
  // with the manager's frame, fits the display's usable area.
  SDL_Rect usable;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(w->window));
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    const Borders frame = ExpectedFrame(*w);
    w->first = window::PlaceFirstWindow(Area{usable.x, usable.y, usable.w, usable.h}, frame, width, height);
    SDL_SetWindowSize(w->window, w->first.w, w->first.h);
    // A window not yet shown is placed by its frame's corner (the manager
    // puts the frame where the window asked to be).
    SDL_SetWindowPosition(w->window, w->first.x - frame.left, w->first.y - frame.top);
  }
  SDL_ShowWindow(w->window);
  SDL_GetWindowSize(w->window, &w->areaW, &w->areaH);
  if (!SDL_GetWindowSurface(w->window)) return nullptr;
  SDL_ShowCursor(SDL_DISABLE);  // the program draws its own cursor
  SDL_StartTextInput();
  return w.release();
}

void WindowPresent(Window& w, const PlotixFrame& f, const PlotixBox* boxes, int count) {
  if (f.width != w.width || f.height != w.height) return;  // another size than the window's
  SDL_Surface* s = SDL_GetWindowSurface(w.window);
  if (!s) return;
  MakePalette(w, f.palette, s->format);
  const std::size_t size = static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height);
  const bool first = w.shown.size() != size;
  if (first) {
    w.shown.resize(size);
    for (int y = 0; y < w.height; ++y)
      std::memcpy(&w.shown[static_cast<std::size_t>(y) * w.width], f.pixels + static_cast<std::ptrdiff_t>(y) * f.pitch,
                  static_cast<std::size_t>(w.width));
  } else {
    for (int i = 0; i < count; ++i) {
      const PlotixBox& b = boxes[i];
      for (int y = b.y1; y <= b.y2; ++y)
        std::memcpy(&w.shown[static_cast<std::size_t>(y) * w.width + b.x1],
                    f.pixels + static_cast<std::ptrdiff_t>(y) * f.pitch + b.x1,
                    static_cast<std::size_t>(b.x2 - b.x1 + 1));
    }
  }
  Paint(w, boxes, count, first);
}

void WindowSetTitle(Window& w, const char* title) { SDL_SetWindowTitle(w.window, title); }

// Waits for the X connection (everything it had was pumped) with every
// asynchronous signal let in only during the wait, so that one that arrives
// after the program's `interrupted` said no still ends it.
void WaitForX(Window& w, int waitMs) {
  sigset_t block, old;
  sigfillset(&block);
  for (int sig : {SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGTRAP}) sigdelset(&block, sig);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  if (!w.interrupted || !w.interrupted()) {
    pollfd p{w.xFd, POLLIN, 0};
    timespec ts{waitMs / 1000, (waitMs % 1000) * 1000000L};
    ppoll(&p, 1, waitMs < 0 ? nullptr : &ts, &old);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Waits for the X connection and the program's descriptors together, which
// include the program's signal wake: no signal mask changes around the wait.
void WaitForXAndFds(Window& w, int waitMs, const int* fds, int count) {
  if (w.interrupted && w.interrupted()) return;
  pollfd p[8];
  int n = 0;
  p[n++] = pollfd{w.xFd, POLLIN, 0};
  for (int i = 0; i < count && n < 8; ++i)
    if (fds[i] >= 0) p[n++] = pollfd{fds[i], POLLIN, 0};
  poll(p, static_cast<nfds_t>(n), waitMs < 0 ? -1 : waitMs);
}

// Whether one of the descriptors is readable now.
bool FdsReady(const int* fds, int count) {
  pollfd p[8];
  int n = 0;
  for (int i = 0; i < count && n < 8; ++i)
    if (fds[i] >= 0) p[n++] = pollfd{fds[i], POLLIN, 0};
  return n > 0 && poll(p, static_cast<nfds_t>(n), 0) > 0;
}

// Pending events; with none, a wait for the first, for the program's
// descriptors (when count >= 0) or the timeout.
int WindowPoll(Window& w, int waitMs, PlotixEvent* out, int capacity, const int* fds = nullptr, int count = -1) {
  SDL_Event ev;
  SDL_PumpEvents();
  if (waitMs != 0 && w.queued.empty() && SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
    if (w.xFd >= 0) {
      if (count >= 0) WaitForXAndFds(w, waitMs, fds, count);
      else WaitForX(w, waitMs);
      SDL_PumpEvents();
    } else if (count >= 0) {
      // Another video driver, whose connection SDL does not give: its wait in
      // short slices, looking at the descriptors between them.
      const uint32_t start = SDL_GetTicks();
      while (!FdsReady(fds, count) && !SDL_WaitEventTimeout(nullptr, 10) &&
             (waitMs < 0 || SDL_GetTicks() - start < static_cast<uint32_t>(waitMs))) {
      }
    } else {
      // Another video driver: SDL's wait, in slices, so that a signal is seen.
      SDL_WaitEventTimeout(nullptr, waitMs < 0 ? 100 : waitMs);
    }
  }
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(w, ev);
  if (w.pointerUnsure) {
    w.pointerUnsure = false;
    AddPointerNow(w);
  }
  int n = 0;
  for (; n < capacity && !w.queued.empty(); ++n) {
    out[n] = w.queued.front();
    w.queued.pop_front();
  }
  return n;
}

void WindowWarpPointer(Window& w, int x, int y) {
  if (SDL_GetMouseFocus() != w.window) return;  // the pointer is elsewhere: it stays free
  int wx = 0, wy = 0;
  ToWindow(w, x, y, wx, wy);
  if (w.xDisplay) {
    // One request, no round trip (SDL's warp asks for the input device and
    // waits for the server): the pointer's motion event tells SDL the rest.
    XWarpPointer(w.xDisplay, None, w.xWindow, 0, 0, 0, 0, wx, wy);
    XFlush(w.xDisplay);
  } else {
    SDL_WarpMouseInWindow(w.window, wx, wy);
  }
  w.pointerKnown = true;
  w.pointerX = x;
  w.pointerY = y;
}

}  // namespace plotix::sdl

namespace {

using plotix::sdl::Window;

Window& Of(void* w) { return *static_cast<Window*>(w); }

constexpr PlotixWindowApi Table = {
    PLOTIX_WINDOW_API_VERSION,
    [](int width, int height, const char* title, int (*interrupted)(void)) -> void* {
      return plotix::sdl::WindowOpen(width, height, title, interrupted);
    },
    [](void* w) { delete static_cast<Window*>(w); },
    [](void* w, const PlotixFrame* frame, const PlotixBox* boxes, int count) {
      plotix::sdl::WindowPresent(Of(w), *frame, boxes, count);
    },
    [](void* w, int waitMs, PlotixEvent* out, int capacity) {
      return plotix::sdl::WindowPoll(Of(w), waitMs, out, capacity);
    },
    [](void* w, const char* title) { plotix::sdl::WindowSetTitle(Of(w), title); },
    [](void* w, int x, int y) { plotix::sdl::WindowWarpPointer(Of(w), x, y); },
    [](void* w) { plotix::sdl::ToggleFullScreen(Of(w)); },
    [](void* w, int waitMs, const int* fds, int count, PlotixEvent* out, int capacity) {
      return plotix::sdl::WindowPoll(Of(w), waitMs, out, capacity, fds, count);
    },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PlotixWindowApi* plotix_window_api() { return &Table; }
