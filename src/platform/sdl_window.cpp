// The real window: SDL2 shows the framebuffer and turns the desktop's keyboard,
// pointer and close events into device events. The only file that knows SDL;
// built into the window module (window_module.h), which exports its table.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/graphics.h"
#include "platform/pc_keys.h"
#include "platform/window.h"
#include "platform/window_module.h"

namespace plotix::sdl {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;       // framebuffer size
  bool pointerKnown = false;       // a pointer position over the window was seen
  int pointerX = 0, pointerY = 0;  // last pointer position, in framebuffer pixels
  bool lastKeyAlt = false;         // the last key went down with Alt held
  std::vector<uint32_t> pixels;    // the frame as ARGB, uploaded at a present

  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();  // also ends SDL's D-Bus connection
  }
};

// The functions of window.h on this module's window; the table at the end
// hands them to the program.
Window* WindowOpen(const Graphics& g);
void WindowSetShown(Window& w, bool shown);
void WindowPresent(Window& w, const Graphics& g);
void WindowPoll(Window& w, int waitMs, std::vector<DeviceEvent>& out);

namespace {

// Where the framebuffer goes in an area of w x h: the largest integer scale
// that fits, centred (letterboxed); smaller than 1:1 keeps the proportions.
SDL_Rect Placement(const Window& win, int w, int h) {
  const int s = std::min(w / win.width, h / win.height);
  SDL_Rect r;
  if (s >= 1) {
    r.w = win.width * s;
    r.h = win.height * s;
  } else if (static_cast<long>(w) * win.height < static_cast<long>(h) * win.width) {
    r.w = w;
    r.h = std::max(1, w * win.height / win.width);
  } else {
    r.h = h;
    r.w = std::max(1, h * win.width / win.height);
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

// The largest integer scale (at least 2) at which the window fits the
// desktop's usable area, with a little room for the title bar and borders.
int InitialScale(int width, int height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  const int s = std::min((usable.w - 16) / width, (usable.h - 48) / height);
  return std::max(2, s);
}

void Repaint(Window& w) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
  const SDL_Rect dst = Placement(w, ow, oh);
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
  SDL_RenderPresent(w.renderer);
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
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          w.pointerKnown = false;
          Repaint(w);  // the last frame again; the desktop asked for it
          break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
          w.pointerKnown = false;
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
      d.bytes = KeyBytes(ev.key.keysym);
      if (!d.bytes.empty()) out.push_back(d);
      break;
    case SDL_TEXTINPUT:
      if (!w.lastKeyAlt) TextToKeys(ev.text.text, out);
      break;
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w.window, &ww, &wh);
      const SDL_Rect r = Placement(w, ww, wh);
      // Positions in framebuffer pixels, rounded down (also left of the image).
      const auto toFrame = [](int v, int origin, int size, int frame) {
        const long num = static_cast<long>(v - origin) * frame;
        return static_cast<int>(num >= 0 ? num / size : -((-num + size - 1) / size));
      };
      const int fx = toFrame(ev.motion.x, r.x, r.w, w.width);
      const int fy = toFrame(ev.motion.y, r.y, r.h, w.height);
      if (w.pointerKnown && (fx != w.pointerX || fy != w.pointerY)) {
        d.kind = DeviceEvent::Motion;
        d.dx = fx - w.pointerX;
        d.dy = fy - w.pointerY;
        out.push_back(d);
      }
      w.pointerKnown = true;
      w.pointerX = fx;
      w.pointerY = fy;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT) {
        d.kind = DeviceEvent::Press;
        d.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        out.push_back(d);
      }
      break;
    default:
      break;
  }
}

}  // namespace

Window* WindowOpen(const Graphics& g) {
  // Ask for a real display: SDL would otherwise fall back to an off-screen
  // driver and the program would run invisibly.
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  // Signals are the program's: a Ctrl-C must not turn into a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (g.width <= 0 || g.height <= 0) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;

  auto w = std::make_unique<Window>();
  w->width = g.width;
  w->height = g.height;
  const int scale = InitialScale(g.width, g.height);
  w->window = SDL_CreateWindow("PLOTIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, g.width * scale,
                               g.height * scale, SDL_WINDOW_RESIZABLE);
  if (!w->window) return nullptr;  // the destructor shuts the video subsystem again
  SDL_SetWindowMinimumSize(w->window, std::max(1, g.width / 4), std::max(1, g.height / 4));
  w->renderer = SDL_CreateRenderer(w->window, -1, 0);
  if (!w->renderer) w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer) return nullptr;
  w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, g.width,
                                 g.height);
  if (!w->texture) return nullptr;
  SDL_SetTextureScaleMode(w->texture, SDL_ScaleModeNearest);
  SDL_ShowCursor(SDL_DISABLE);  // the program draws its own cursor
  SDL_StartTextInput();
  WindowPresent(*w, g);
  return w.release();
}

void WindowSetShown(Window& w, bool shown) {
  if (shown) SDL_ShowWindow(w.window);
  else SDL_HideWindow(w.window);
}

void WindowPresent(Window& w, const Graphics& g) {
  if (g.width != w.width || g.height != w.height) return;  // another mode than the window's
  uint32_t palette[256];
  for (int c = 0; c < 256; ++c) palette[c] = 0xFF000000u | PaletteRGB(g, static_cast<uint8_t>(c));
  w.pixels.resize(g.frame.size());
  for (std::size_t i = 0; i < g.frame.size(); ++i) w.pixels[i] = palette[g.frame[i]];
  SDL_UpdateTexture(w.texture, nullptr, w.pixels.data(), w.width * 4);
  Repaint(w);
}

void WindowPoll(Window& w, int waitMs, std::vector<DeviceEvent>& out) {
  // Each SDL_PumpEvents costs a round of X requests; the wait pumps once and
  // the queue is then drained without pumping again.
  SDL_Event ev;
  if (waitMs > 0) {
    if (!SDL_WaitEventTimeout(&ev, waitMs)) return;
    Translate(w, ev, out);
  }
  while (SDL_PollEvent(&ev)) Translate(w, ev, out);
}

}  // namespace plotix::sdl

namespace {

using plotix::sdl::Window;

constexpr PlotixWindowModule Table = {
    PlotixWindowModuleVersion,
    [](const plotix::Graphics& g) -> void* { return plotix::sdl::WindowOpen(g); },
    [](void* w) { delete static_cast<Window*>(w); },
    [](void* w, bool shown) { plotix::sdl::WindowSetShown(*static_cast<Window*>(w), shown); },
    [](void* w, const plotix::Graphics& g) { plotix::sdl::WindowPresent(*static_cast<Window*>(w), g); },
    [](void* w, int waitMs, std::vector<plotix::DeviceEvent>& out) {
      plotix::sdl::WindowPoll(*static_cast<Window*>(w), waitMs, out);
    },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PlotixWindowModule* plotix_window_module() {
  return &Table;
}
