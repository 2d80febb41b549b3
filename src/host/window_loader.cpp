// The program's side of the window: the window module is loaded when the
// first window opens, and the window calls of window.h go through its table
// of the plain window interface (window_api.h).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "device/graphics.h"
#include "console/text_screen.h"
#include "host/host.h"
#include "host/window.h"
#include "system/signals.h"

#ifndef PLOTIX_WINDOW_MODULE_DIR
#define PLOTIX_WINDOW_MODULE_DIR "../lib/plotix"  // from the program's folder
#endif

namespace plotix {

Window::~Window() { api->close(window); }

namespace {

constexpr const char* ModuleFile = "plotix-window.so";

std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// Beside the program (the build tree), then where it is installed. The
// module stays loaded to the end: the libraries SDL loads do not all unload
// cleanly.
const PlotixWindowApi* LoadWindowModule() {
  const std::string folder = ProgramFolder();
  std::string error;
  for (const std::string& path :
       {folder + "/" + ModuleFile, folder + "/" + PLOTIX_WINDOW_MODULE_DIR + "/" + ModuleFile}) {
    if (access(path.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
      error = dlerror();
      continue;
    }
    auto entry = reinterpret_cast<PlotixWindowEntry>(dlsym(handle, PLOTIX_WINDOW_ENTRY));
    const PlotixWindowApi* api = entry ? entry() : nullptr;
    if (api && api->version == PLOTIX_WINDOW_API_VERSION) return api;
    error = path + " is not this program's window module";
  }
  std::fprintf(stderr, "plotix: no window module: %s\n",
               error.empty() ? (std::string(ModuleFile) + " not found").c_str() : error.c_str());
  return nullptr;
}

// Asked by the module while it waits: a terminating signal ends the wait.
int TerminationPending() { return PendingTerminationSignal() != 0 ? 1 : 0; }

// The graphics' frame as the interface shows it, through its mode's palette.
void Show(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes) {
  if (w.paletteOf != g.highest) {
    for (int c = 0; c < 256; ++c) w.palette[c] = PaletteRGB(g, static_cast<uint8_t>(c));
    w.paletteOf = g.highest;
  }
  const PlotixFrame frame{g.frame.data(), g.width, g.height, g.width, w.palette};
  w.boxes.clear();
  for (const FrameBox& b : boxes) w.boxes.push_back(PlotixBox{b.x1, b.y1, b.x2, b.y2});
  w.api->present(w.window, &frame, w.boxes.data(), static_cast<int>(w.boxes.size()));
}

}  // namespace

bool HostRunsPrograms(const Host&) { return true; }

void HostFileSaved(Host&, const std::string&) {}

std::unique_ptr<Window> WindowOpen(const Graphics& g) {
  const PlotixWindowApi* api = LoadWindowModule();
  if (!api) return nullptr;
  void* window = api->open(g.width, g.height, "PLOTIX", TerminationPending);
  if (!window) return nullptr;
  auto w = std::make_unique<Window>();
  w->api = api;
  w->window = window;
  w->text.width = g.width;
  w->text.height = g.height;
  w->text.highest = 15;
  return w;
}

void WindowPresent(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes) { Show(w, g, boxes); }

void WindowPresentText(Window& w, const TextScreen& s) {
  RenderTextScreen(s, w.text.width, w.text.height, w.text.frame);
  Show(w, w.text, {FrameBox{0, 0, w.text.width - 1, w.text.height - 1}});
}

void WindowSetTitle(Window& w, const std::string& title) { w.api->setTitle(w.window, title.c_str()); }

void WindowPoll(Window& w, int waitMs, std::vector<PlotixEvent>& out) {
  PlotixEvent events[64];
  for (int n = w.api->poll(w.window, waitMs, events, 64);; n = w.api->poll(w.window, 0, events, 64)) {
    out.insert(out.end(), events, events + n);
    if (n < 64) return;
  }
}

void WindowWarpPointer(Window& w, int x, int y) { w.api->warpPointer(w.window, x, y); }

void WindowToggleFullScreen(Window& w) { w.api->toggleFullScreen(w.window); }

}  // namespace plotix
