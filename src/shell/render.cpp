// plotix --render: a drawing file as a PNG of the Canvas, read as the Get
// command reads it, without a settings file or a window.
#include "shell/render.h"

#include <cstdio>
#include <string>

#include "canvas/raster.h"
#include "files/files.h"
#include "platform/files_io.h"
#include "platform/host.h"
#include "platform/png.h"
#include "screen/cursor.h"
#include "shell/startup.h"

namespace plotix {

namespace {

constexpr int MaxScale = 16;
constexpr int16_t RenderDriver = 0;  // detected: VGA 640 x 480, 16 colours

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "plotix: %s\n", message.c_str());
  return code;
}

bool ParseScale(const std::string& text, int& scale) {
  if (text.empty() || text.size() > 2) return false;
  scale = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    scale = scale * 10 + (c - '0');
  }
  return scale >= 1 && scale <= MaxScale;
}

}  // namespace

int RenderMain(int argc, char** argv) {
  const char* usage = "usage: plotix --render DRAWING OUT.png [--scale N] (N from 1 to 16)";
  int scale = 1;
  if (argc == 6 && std::string(argv[4]) == "--scale") {
    if (!ParseScale(argv[5], scale)) return Fail(64, usage);
  } else if (argc != 4) {
    return Fail(64, usage);
  }
  const std::string drawing = argv[2], out = argv[3];
  auto in = OpenForReading(drawing);
  if (!in) return Fail(2, "cannot read " + drawing);

  Host host;
  std::string error;
  // With a mouse, so no "Mouse Driver not Found" and pause on the console;
  // only the Canvas is drawn.
  auto started = StartHeadlessProgram(host, RenderDriver, /*mouse=*/true, error, StartScreen::ImagesOnly);
  if (!started) return Fail(1, error);
  Program& p = *started;
  ReadDrawing(p, *in);
  // RedrawAll takes the cursor off the Canvas and puts it back: here its
  // first toggle draws it and the Canvas is cleared over it, so one toggle
  // after leaves the picture without the cursor.
  RedrawAll(p);
  ToggleCursor(p);
  auto rgb = FrameRgb(p.gfx, p.layout.CanvasOrigin.x, p.layout.CanvasOrigin.y, CanvasScreenWidth,
                      CanvasScreenHeight, scale);
  if (!WritePngRgb(out, CanvasScreenWidth * scale, CanvasScreenHeight * scale, rgb))
    return Fail(1, "cannot write " + out);
  return 0;
}

}  // namespace plotix
