// The browser edition's answers where the editions differ: its window is the
// page's canvas (in place of the PC's module loader), it runs no program, and
// a saved file goes to the page, which keeps its folder and downloads it.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "host/host.h"
#include "host/window.h"
#include "web/canvas_window.h"

namespace plotix {

namespace {

// clang-format off
EM_JS(void, PageFileSaved, (const char* path), {
  if (Module.plotixPage) Module.plotixPage.fileSaved(UTF8ToString(path));
});
// The image the page decoded, if one waits: its size, then its pixels.
EM_JS(int, PageImageWaiting, (int* width, int* height), {
  const image = Module.plotixPage && Module.plotixPage.image;
  if (!image) return 0;
  HEAP32[width >> 2] = image.width;
  HEAP32[height >> 2] = image.height;
  return 1;
});
EM_JS(void, PageTakeImage, (uint8_t* out), {
  HEAPU8.set(Module.plotixPage.image.rgba, out);
  Module.plotixPage.image = null;
});
// clang-format on

}  // namespace

const PlotixWindowApi* LoadWindowApi() { return CanvasWindowApi(); }

bool HostRunsPrograms(const Host& /*h*/) { return false; }

void HostFileSaved(Host& /*h*/, const std::string& path) { PageFileSaved(path.c_str()); }

bool HostTakeImage(Host& /*h*/, HostImage& out) {
  int width = 0, height = 0;
  if (!PageImageWaiting(&width, &height) || width <= 0 || height <= 0) return false;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  PageTakeImage(out.rgba.data());
  return true;
}

}  // namespace plotix
