// plotix --render and --grob: a drawing file as a PNG of the Canvas or as
// the calculator's graphics object, read as the Get command reads it,
// without a settings file or a window.
#include "shell/render.h"

#include <cstdio>
#include <memory>
#include <string>

#include "canvas/raster.h"
#include "files/files.h"
#include "files/grob.h"
#include "system/files_io.h"
#include "host/host.h"
#include "system/png.h"
#include "screen/cursor.h"
#include "shell/startup.h"

namespace plotix {

namespace {

constexpr int MaxScale = 16;
constexpr int16_t RenderDriver = 0;  // detected: VGA 640 x 480, 16 colours
constexpr int ExitUsage = 64;
constexpr int ExitUnreadable = 2;
constexpr int ExitFailed = 1;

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

// The options after DRAWING OUT.png: --scale N and --calculator, in any
// order, each at most once.
bool ParseRenderOptions(int argc, char** argv, int& scale, bool& calculator) {
  bool scaled = false;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--calculator" && !calculator) {
      calculator = true;
    } else if (arg == "--scale" && !scaled && i + 1 < argc) {
      if (!ParseScale(argv[++i], scale)) return false;
      scaled = true;
    } else {
      return false;
    }
  }
  return true;
}

// The drawing file read into a fresh headless program, or null with the
// exit code in `code` and the message written.
std::unique_ptr<Program> ReadDrawingFile(Host& host, const std::string& drawing, int& code) {
  auto in = OpenForReading(drawing);
  if (!in) {
    code = Fail(ExitUnreadable, "cannot read " + drawing);
    return nullptr;
  }
  std::string error;
  // With a mouse, so no "Mouse Driver not Found" and pause on the console;
  // of the screen only the images and the layout are made.
  auto p = StartHeadlessProgram(host, RenderDriver, /*mouse=*/true, error, StartScreen::ImagesOnly);
  if (!p) {
    code = Fail(ExitFailed, error);
    return nullptr;
  }
  ReadDrawing(*p, *in);
  return p;
}

}  // namespace

int RenderMain(int argc, char** argv) {
  const char* usage = "usage: plotix --render DRAWING OUT.png [--scale N] [--calculator] (N from 1 to 16)";
  int scale = 1;
  bool calculator = false;
  if (argc < 4 || !ParseRenderOptions(argc, argv, scale, calculator)) return Fail(ExitUsage, usage);
  const std::string out = argv[3];
  Host host;
  int code = 0;
  auto started = ReadDrawingFile(host, argv[2], code);
  if (!started) return code;
  Program& p = *started;
  p.flags.calculatorView = calculator;
  // RedrawAll takes the cursor off the Canvas and puts it back: here its
  // first toggle draws it and the Canvas is cleared over it, so one toggle
  // after leaves the picture without the cursor.
  RedrawAll(p);
  ToggleCursor(p);
  auto rgb = FrameRgb(p.gfx, p.layout.CanvasOrigin.x, p.layout.CanvasOrigin.y, CanvasScreenWidth,
                      CanvasScreenHeight, scale);
  if (!WritePngRgb(out, CanvasScreenWidth * scale, CanvasScreenHeight * scale, rgb))
    return Fail(ExitFailed, "cannot write " + out);
  return 0;
}

int GrobMain(int argc, char** argv) {
  if (argc != 4) return Fail(ExitUsage, "usage: plotix --grob DRAWING OUT");
  const std::string out = argv[3];
  Host host;
  int code = 0;
  auto started = ReadDrawingFile(host, argv[2], code);
  if (!started) return code;
  SaveFile f;
  if (!SaveFileOpen(f, out)) return Fail(ExitFailed, "cannot write " + out);
  SaveFileWrite(f, GrobFileText(PictureBitmap(started->store)));
  if (!SaveFileClose(f)) return Fail(ExitFailed, "cannot write " + out);
  // The picture is what the editor shows; the drawing file itself may not
  // run on the calculator.
  if (const std::string refusal = CalculatorRefusal(started->store); !refusal.empty())
    std::fprintf(stderr, "plotix: %s: %s\n", argv[2], refusal.c_str());
  return 0;
}

}  // namespace plotix
