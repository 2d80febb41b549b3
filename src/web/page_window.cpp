// The browser edition's answers where the editions differ: its window is the
// page's canvas (in place of the PC's module loader), it runs no program, and
// a saved file goes to the page, which keeps its folder and downloads it.
#include <emscripten.h>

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
// clang-format on

}  // namespace

const PlotixWindowApi* LoadWindowApi() { return CanvasWindowApi(); }

bool HostRunsPrograms(const Host&) { return false; }

void HostFileSaved(Host&, const std::string& path) { PageFileSaved(path.c_str()); }

}  // namespace plotix
