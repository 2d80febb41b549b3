// The template laid under the drawing at presentation time.
#include "host/host_template.h"

#include <algorithm>

#include "device/graphics.h"

namespace plotix {

// Keeps a mask of dark pixels clipped to the screen, and mixes it into a separate copy of the
// frame just before that is presented. An empty mask means nothing is loaded, and both showing and
// composing depend on that. Setting a template hides it, so it has to be switched on afterwards.
void HostSetTemplate(Host& h, const Graphics& g, int x, int y, int width, int height, std::vector<uint8_t> dark) {
  TemplateLayer& t = h.templateLayer;
  t.shown = false;
  t.dark.clear();
  // The old mask is already cleared, so a size mismatch leaves nothing loaded.
  if (width <= 0 || height <= 0 || dark.size() != static_cast<std::size_t>(width) * height) return;
  // Only the part on the screen.
  const int x1 = std::max(x, 0), y1 = std::max(y, 0);
  // On a 640-wide screen, x = -10 and width = 100 keep columns 0 to 89, read from image column 10
  // on.
  const int x2 = std::min(x + width, g.width), y2 = std::min(y + height, g.height);
  if (x2 <= x1 || y2 <= y1) return;
  t.x = x1;
  t.y = y1;
  t.width = x2 - x1;
  t.height = y2 - y1;
  t.dark.resize(static_cast<std::size_t>(t.width) * t.height);
  for (int row = 0; row < t.height; ++row)
    std::copy_n(&dark[static_cast<std::size_t>(row + y1 - y) * width + (x1 - x)], t.width,
                &t.dark[static_cast<std::size_t>(row) * t.width]);
}

bool HostTemplateLoaded(const Host& h) { return !h.templateLayer.dark.empty(); }

bool HostTemplateShown(const Host& h) { return h.templateLayer.shown && HostTemplateLoaded(h); }

void SetTemplateShown(Host& h, bool shown) { h.templateLayer.shown = shown && HostTemplateLoaded(h); }

const Graphics& PresentedFrame(Host& h, const Graphics& g, const std::vector<FrameBox>& boxes) {
  TemplateLayer& t = h.templateLayer;
  if (!HostTemplateShown(h) || g.frame.size() != static_cast<std::size_t>(g.width) * g.height) return g;
  if (!t.composed) t.composed = std::make_unique<Graphics>();
  Graphics& c = *t.composed;
  c.driver = g.driver;
  c.mode = g.mode;
  c.width = g.width;
  c.height = g.height;
  c.highest = g.highest;
  c.frame.resize(g.frame.size());
  // Fresh pixels overwrite the overlay left by an earlier present; outside the boxes old content
  // stays.
  CopyFrameBoxes(c.frame, g.frame, g.width, boxes);
  const bool twoColours = g.highest == 1;
  const uint8_t colour = twoColours ? g.highest : OverlayColour(g);
  for (const FrameBox& b : boxes) {
    const int x1 = std::max(b.x1, t.x), x2 = std::min(b.x2, t.x + t.width - 1);
    const int y1 = std::max(b.y1, t.y), y2 = std::min(b.y2, t.y + t.height - 1);
    for (int y = y1; y <= y2; ++y) {
      uint8_t* row = &c.frame[static_cast<std::size_t>(y) * g.width];
      const uint8_t* dark = &t.dark[static_cast<std::size_t>(y - t.y) * t.width];
      // Parity uses screen coordinates, so the pattern meets across boxes: (3, 5) is coloured, (4,
      // 5) is not.
      for (int x = x1; x <= x2; ++x)
        if (dark[x - t.x] && row[x] == 0 && (!twoColours || ((x + y) & 1) == 0)) row[x] = colour;
    }
  }
  return c;
}

}  // namespace plotix
