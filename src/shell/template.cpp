// The template under the Canvas: each dark calculator pixel is its 2 x 2
// block of screen pixels in the host's template layer.
#include "shell/template.h"

#include <vector>

#include "files/image_file.h"
#include "host/host.h"

namespace plotix {

// Converts an image to calculator pixels and lays them under the Canvas in two stages.
// ReadTemplate touches no Program, so when LoadTemplate fails there, the template already shown
// stays as it was. ShowTemplate takes the Canvas origin from the layout and so needs a started
// program. ToggleTemplate keeps no flag of its own but negates what the host reports.
bool ReadTemplate(const TemplateSource& source, const ImageOptions& options, GrobBitmap& out, std::string& error) {
  if (source.rgba) {
    if (source.width <= 0 || source.height <= 0) {
      error = "image of zero size";
      return false;
    }
    out = ImagePixelsBitmap(source.rgba, source.width, source.height, source.orientation, options);
    return true;
  }
  return ReadImageFileBitmap(source.path, options, out, error);
}

void ShowTemplate(Program& p, const GrobBitmap& b) {
  std::vector<uint8_t> dark(static_cast<std::size_t>(CanvasScreenWidth) * CanvasScreenHeight);
  for (int y = 0; y < CanvasScreenHeight; ++y)
    for (int x = 0; x < CanvasScreenWidth; ++x)
      dark[static_cast<std::size_t>(y) * CanvasScreenWidth + x] = b.At(x / CanvasScale, y / CanvasScale);
  const ScreenPoint o = p.layout.CanvasOrigin;
  HostSetTemplate(p.host, p.gfx, o.x, o.y, CanvasScreenWidth, CanvasScreenHeight, std::move(dark));
  HostShowTemplate(p.host, p.gfx, true);
}

bool LoadTemplate(Program& p, const TemplateSource& source, const ImageOptions& options, std::string& error) {
  GrobBitmap b;
  if (!ReadTemplate(source, options, b, error)) return false;
  ShowTemplate(p, b);
  return true;
}

void ToggleTemplate(Program& p) { HostShowTemplate(p.host, p.gfx, !HostTemplateShown(p.host)); }

}  // namespace plotix
