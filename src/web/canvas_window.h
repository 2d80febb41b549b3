// The page's window: the window interface on the page's canvas.
#pragma once
#include "host/window_api.h"

namespace plotix {

const PlotixWindowApi* CanvasWindowApi();

}  // namespace plotix
