// The floor for the window figures: an SDL2 window of the editor's size and
// scale that draws a 640 x 480 picture into its window surface, moves a 4 x 4
// cursor with the arrow keys (2 pixels) and under the pointer, sends only the
// changed rectangles (SDL_UpdateWindowSurfaceRects) and otherwise blocks in
// SDL_WaitEvent.
#include <SDL.h>

#include <algorithm>

namespace {

constexpr int FrameW = 640, FrameH = 480;

struct Minimal {
  SDL_Window* window = nullptr;
  int scale = 2;
  int cx = FrameW / 2, cy = FrameH / 2;  // the cursor's top-left corner
};

int Scale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  return std::max(2, std::min((usable.w - 16) / FrameW, (usable.h - 48) / FrameH));
}

// Inverts the cursor's outline in the surface and says which rectangle changed.
SDL_Rect ToggleCursor(Minimal& m, SDL_Surface* s) {
  const int k = m.scale;
  SDL_LockSurface(s);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      if (x > 0 && x < 3 && y > 0 && y < 3) continue;
      for (int yy = 0; yy < k; ++yy) {
        auto* row = static_cast<uint32_t*>(s->pixels) + static_cast<long>((m.cy + y) * k + yy) * (s->pitch / 4);
        for (int xx = 0; xx < k; ++xx) row[(m.cx + x) * k + xx] ^= 0xFFFFFF;
      }
    }
  SDL_UnlockSurface(s);
  return SDL_Rect{m.cx * k, m.cy * k, 4 * k, 4 * k};
}

void MoveCursor(Minimal& m, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(m.window);
  if (!s) return;
  SDL_Rect r[2];
  r[0] = ToggleCursor(m, s);
  m.cx = std::clamp(x, 0, FrameW - 4);
  m.cy = std::clamp(y, 0, FrameH - 4);
  r[1] = ToggleCursor(m, s);
  SDL_UpdateWindowSurfaceRects(m.window, r, 2);
}

void DrawAll(Minimal& m) {
  SDL_Surface* s = SDL_GetWindowSurface(m.window);
  if (!s) return;
  SDL_FillRect(s, nullptr, 0);
  const int k = m.scale;
  const SDL_Rect edges[4] = {{0, 0, FrameW * k, k},
                             {0, (FrameH - 1) * k, FrameW * k, k},
                             {0, 0, k, FrameH * k},
                             {(FrameW - 1) * k, 0, k, FrameH * k}};
  SDL_FillRects(s, edges, 4, 0xFFFFFF);
  ToggleCursor(m, s);
  SDL_UpdateWindowSurface(m.window);
}

}  // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  Minimal m;
  m.scale = Scale();
  m.window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, FrameW * m.scale,
                              FrameH * m.scale, 0);
  if (!m.window) return 1;
  SDL_ShowCursor(SDL_DISABLE);
  DrawAll(m);
  SDL_Event ev;
  while (SDL_WaitEvent(&ev)) {
    if (ev.type == SDL_QUIT) break;
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) DrawAll(m);
    if (ev.type == SDL_MOUSEMOTION) MoveCursor(m, ev.motion.x / m.scale - 1, ev.motion.y / m.scale - 1);
    if (ev.type == SDL_KEYDOWN) {
      switch (ev.key.keysym.sym) {
        case SDLK_RIGHT: MoveCursor(m, m.cx + 2, m.cy); break;
        case SDLK_LEFT: MoveCursor(m, m.cx - 2, m.cy); break;
        case SDLK_DOWN: MoveCursor(m, m.cx, m.cy + 2); break;
        case SDLK_UP: MoveCursor(m, m.cx, m.cy - 2); break;
        default: break;
      }
    }
  }
  SDL_DestroyWindow(m.window);
  SDL_Quit();
  return 0;
}
