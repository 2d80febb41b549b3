// plotix --render and --grob: a drawing file as a PNG of the Canvas or as
// the calculator's graphics object, read as the Get command reads it,
// without a settings file or a window; or an image (PNG or JPEG, told by
// its content) converted for the calculator's display.
#include "shell/render.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "canvas/raster.h"
#include "files/files.h"
#include "files/grob.h"
#include "files/image_file.h"
#include "shell/image_options.h"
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

// The options after IN OUT: --scale N (--render only) and --calculator
// for a drawing; --scale N and the image options for an image; in any
// order, each at most once.
bool ParseRenderOptions(int argc, char** argv, bool render, bool image, int& scale, bool& calculator,
                        ImageOptions& options, std::string& error) {
  bool scaled = false;
  ImageOptionsSeen seen;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (render && !image && arg == "--calculator" && !calculator) {
      calculator = true;
    } else if (render && arg == "--scale" && !scaled && i + 1 < argc) {
      if (!ParseWholeNumber(argv[++i], 1, MaxScale, scale)) return false;
      scaled = true;
    } else if (!image || ParseImageOption(argc, argv, i, options, seen, error) != ImageOptionParse::Taken) {
      return false;
    }
  }
  return true;
}

int RenderImage(const std::string& in, const std::string& out, int scale, const ImageOptions& options) {
  GrobBitmap b;
  std::string error;
  if (!ReadImageFileBitmap(in, options, b, error)) return Fail(ExitUnreadable, error);
  // As the calculator shows it: dark pixels on a light display, each
  // calculator pixel 2 x 2 as on the Canvas.
  const int k = CanvasScale * scale, w = GrobWidth * k, h = GrobHeight * k;
  std::vector<uint32_t> rgb(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb[static_cast<std::size_t>(y) * w + x] = b.At(x / k, y / k) ? 0x000000 : 0xffffff;
  if (!WritePngRgb(out, w, h, rgb)) return Fail(ExitFailed, "cannot write " + out);
  return 0;
}

int SaveGrob(const std::string& out, const GrobBitmap& b) {
  SaveFile f;
  if (!SaveFileOpen(f, out)) return Fail(ExitFailed, "cannot write " + out);
  SaveFileWrite(f, GrobFileText(b));
  if (!SaveFileClose(f)) return Fail(ExitFailed, "cannot write " + out);
  return 0;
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
  const char* usage =
      "usage: plotix --render DRAWING|IMAGE OUT.png [--scale N] [--calculator] [IMAGE OPTIONS] (N from 1 to 16; "
      "--calculator for a drawing, the image options for an image: plotix --help)";
  int scale = 1;
  bool calculator = false;
  ImageOptions options;
  if (argc < 4) return Fail(ExitUsage, usage);
  const bool image = IsImageFile(argv[2]);
  std::string error;
  if (!ParseRenderOptions(argc, argv, true, image, scale, calculator, options, error))
    return Fail(ExitUsage, error.empty() ? usage : error);
  const std::string out = argv[3];
  if (image) return RenderImage(argv[2], out, scale, options);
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
  auto rgb =
      FrameRgb(p.gfx, p.layout.CanvasOrigin.x, p.layout.CanvasOrigin.y, CanvasScreenWidth, CanvasScreenHeight, scale);
  if (!WritePngRgb(out, CanvasScreenWidth * scale, CanvasScreenHeight * scale, rgb))
    return Fail(ExitFailed, "cannot write " + out);
  return 0;
}

int GrobMain(int argc, char** argv) {
  const char* usage = "usage: plotix --grob DRAWING|IMAGE OUT [IMAGE OPTIONS] (the image options: plotix --help)";
  if (argc < 4) return Fail(ExitUsage, usage);
  const bool image = IsImageFile(argv[2]);
  int scale = 1;
  bool calculator = false;
  ImageOptions options;
  std::string error;
  if (!ParseRenderOptions(argc, argv, false, image, scale, calculator, options, error))
    return Fail(ExitUsage, error.empty() ? usage : error);
  const std::string out = argv[3];
  if (image) {
    GrobBitmap b;
    if (!ReadImageFileBitmap(argv[2], options, b, error)) return Fail(ExitUnreadable, error);
    return SaveGrob(out, b);
  }
  Host host;
  int code = 0;
  auto started = ReadDrawingFile(host, argv[2], code);
  if (!started) return code;
  if (int failed = SaveGrob(out, PictureBitmap(started->store)); failed != 0) return failed;
  // The picture is what the editor shows; the drawing file itself may not
  // run on the calculator.
  if (const std::string refusal = CalculatorRefusal(started->store); !refusal.empty())
    std::fprintf(stderr, "plotix: %s: %s\n", argv[2], refusal.c_str());
  return 0;
}

}  // namespace plotix
