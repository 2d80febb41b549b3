// The program's side of the window: the window module is loaded when the
// first window opens, and the window calls of window.h go through its table.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "device/graphics.h"
#include "console/text_screen.h"
#include "host/host.h"
#include "host/window.h"
#include "host/window_module.h"

#ifndef PLOTIX_WINDOW_MODULE_DIR
#define PLOTIX_WINDOW_MODULE_DIR "../lib/plotix"  // from the program's folder
#endif

namespace plotix {

Window::~Window() { module->close(window); }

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
const PlotixWindowModule* LoadWindowModule() {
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
    auto entry = reinterpret_cast<PlotixWindowModuleFunction>(dlsym(handle, PlotixWindowModuleEntry));
    const PlotixWindowModule* module = entry ? entry() : nullptr;
    if (module && module->version == PlotixWindowModuleVersion) return module;
    error = path + " is not this program's window module";
  }
  std::fprintf(stderr, "plotix: no window module: %s\n",
               error.empty() ? (std::string(ModuleFile) + " not found").c_str() : error.c_str());
  return nullptr;
}

}  // namespace

bool HostRunsPrograms(const Host&) { return true; }

void HostFileSaved(Host&, const std::string&) {}

std::unique_ptr<Window> WindowOpen(const Graphics& g) {
  const PlotixWindowModule* module = LoadWindowModule();
  if (!module) return nullptr;
  void* window = module->open(g);
  if (!window) return nullptr;
  auto w = std::make_unique<Window>();
  w->module = module;
  w->window = window;
  w->text.width = g.width;
  w->text.height = g.height;
  w->text.highest = 15;
  return w;
}

void WindowPresent(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes) {
  w.module->present(w.window, g, boxes);
}

void WindowPresentText(Window& w, const TextScreen& s) {
  RenderTextScreen(s, w.text.width, w.text.height, w.text.frame);
  w.module->present(w.window, w.text, {FrameBox{0, 0, w.text.width - 1, w.text.height - 1}});
}

void WindowSetTitle(Window& w, const std::string& title) { w.module->setTitle(w.window, title.c_str()); }

void WindowPoll(Window& w, int waitMs, std::vector<DeviceEvent>& out) { w.module->poll(w.window, waitMs, out); }

void WindowWarpPointer(Window& w, int x, int y) { w.module->warpPointer(w.window, x, y); }

}  // namespace plotix
