// The window module's entry table. The real window (SDL2, and the fifty-odd
// libraries it brings) lives in a module of its own, loaded only when a
// window opens, so that headless runs and --render never load it.
#pragma once
#include <vector>

namespace plotix {
struct DeviceEvent;
struct FrameBox;
struct Graphics;
}  // namespace plotix

// Raised whenever the table changes, so that a stale module is refused.
constexpr unsigned PlotixWindowModuleVersion = 4;
// The module's one exported symbol: a function returning its table.
constexpr const char* PlotixWindowModuleEntry = "plotix_window_module";

extern "C" {

// The functions of window.h on an opaque window of the module's.
struct PlotixWindowModule {
  unsigned version;
  // Null when no real video driver can be started (no display).
  void* (*open)(const plotix::Graphics& g);
  void (*close)(void* window);
  void (*present)(void* window, const plotix::Graphics& g, const std::vector<plotix::FrameBox>& boxes);
  void (*poll)(void* window, int waitMs, std::vector<plotix::DeviceEvent>& out);
  void (*warpPointer)(void* window, int x, int y);
  void (*setTitle)(void* window, const char* title);  // UTF-8
};

typedef const PlotixWindowModule* (*PlotixWindowModuleFunction)();

}  // extern "C"
