// The PC edition's window loader: the window module (src/window) is loaded
// when the first window opens and gives its table of the plain window
// interface; and the PC edition's answers to what differs between editions.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/host.h"
#include "host/window.h"

#ifndef PLOTIX_WINDOW_MODULE_DIR
#define PLOTIX_WINDOW_MODULE_DIR "../lib/plotix"  // from the program's folder
#endif

namespace plotix {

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

}  // namespace

// Beside the program (the build tree), then where it is installed. The
// module stays loaded to the end: the libraries SDL loads do not all unload
// cleanly.
const PlotixWindowApi* LoadWindowApi() {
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

bool HostRunsPrograms(const Host& /*h*/) { return true; }

void HostFileSaved(Host& /*h*/, const std::string& /*path*/) {}

bool HostTakeImage(Host& /*h*/, HostImage& /*out*/) { return false; }

}  // namespace plotix
