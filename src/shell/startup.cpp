// Program entry: the options, the start-up sequence, the main loop and the
// orderly end with its exit codes.
#include "shell/startup.h"

#include <iostream>
#include <string>

#include "system/config_paths.h"
#include "device/graphics.h"
#include "host/host.h"
#include "console/process.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "shell/main_loop.h"
#include "shell/image_options.h"
#include "shell/settings.h"
#include "shell/template.h"
#include "state/heap.h"
#include "state/store.h"

namespace plotix {

namespace {

// Turns the command line into a running session, and the way it ended into an exit code.
// PlotixMain checks the options and the template image first; only then does it start the host,
// make the Program and hand it to RunProgram, which reads the settings, calls StartProgram and
// stays in MainLoop until that returns. StartProgram relies on p.settings being filled already;
// StartHeadlessProgram fills in the driver and mode itself and so needs no settings file.
// ReplayFinished and Terminated arrive as exceptions and become exit codes in PlotixMain.
constexpr int ExitUsage = 64;
constexpr int ExitUnreadableImage = 2;
constexpr int ExitReplayFinished = 3;

constexpr const char* Usage =
    "Usage: plotix [options]\n"
    "       plotix --render DRAWING OUT.png [--scale N] [--calculator]\n"
    "       plotix --grob DRAWING OUT\n"
    "       plotix --render IMAGE OUT.png [--scale N] [IMAGE OPTIONS]\n"
    "       plotix --grob IMAGE OUT [IMAGE OPTIONS]\n"
    "       plotix --send FILE PORT\n"
    "\n"
    "PLOTIX, the HP 48SX graphics generator. It reads PLOTIX.opt from the\n"
    "current directory, else from $XDG_CONFIG_HOME/plotix (~/.config/plotix),\n"
    "else from the installed share/plotix.\n"
    "\n"
    "Options:\n"
    "  --headless         no window (for tests and automation)\n"
    "  --replay FILE      take the input events from a script\n"
    "  --record FILE      write the input events of the session to FILE\n"
    "  --screenshot FILE  write the screen as PNG when the program ends\n"
    "  --trace FILE       write every command line and message shown\n"
    "  --no-mouse         run as if no mouse driver were installed\n"
    "  --template IMAGE   show the image under the Canvas to trace over (F3\n"
    "                     shows and hides it); it is never saved\n"
    "  --render DRAWING OUT.png [--scale N] [--calculator]\n"
    "                     draw a drawing file's Canvas into a PNG and exit;\n"
    "                     --calculator draws the notes as the calculator does\n"
    "  --grob DRAWING OUT write the picture as the calculator shows it, as a\n"
    "                     GROB file to send to the HP 48, and exit\n"
    "  --send FILE PORT   send a file to the calculator with Kermit over the\n"
    "                     serial port (9600 baud, 8N1) and exit: 0 when the\n"
    "                     calculator acknowledged it\n"
    "  --help             show this text\n"
    "\n"
    "An IMAGE is a PNG or JPEG file, fitted inside the calculator's display\n"
    "and converted to its pixels. IMAGE OPTIONS (also for --template):\n"
    "  --dither floyd-steinberg|atkinson|ordered\n"
    "                     how light becomes pixels (floyd-steinberg by default)\n"
    "  --threshold N      no dither: dark below N (0-255, sRGB)\n"
    "  --invert           light and dark exchanged\n"
    "  --gamma G          each sample raised to the power G first (> 1 darkens)\n"
    "  --fill             crop to fill the display instead of fitting inside it\n";

// An empty tracePath or templatePath stands for an option not given, so an empty argument counts
// the same.
struct CommandLine {
  HostOptions host;
  std::string tracePath;
  std::string templatePath;
  ImageOptions imageOptions;
  // Kept apart from imageOptions, whose values alone do not tell whether the user gave one;
  // PlotixMain refuses image options without a template.
  bool imageOptionGiven = false;
  bool help = false;
};

// False with a message when an option is unknown or lacks its argument.
bool ParseOptions(int argc, char** argv, CommandLine& out, std::string& error) {
  ImageOptionsSeen seen;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Set by the options that take a file name; the shared code below then consumes the next
    // argument. With "--trace log" first, i moves from 1 to 2 and the loop goes on at 3. A
    // repeated option overwrites the earlier name.
    std::string* value = nullptr;
    if (arg == "--headless") out.host.headless = true;
    else if (arg == "--no-mouse") out.host.noMouse = true;
    else if (arg == "--help") out.help = true;
    else if (arg == "--replay") value = &out.host.replayPath;
    else if (arg == "--record") value = &out.host.recordPath;
    else if (arg == "--screenshot") value = &out.host.screenshotPath;
    else if (arg == "--trace") value = &out.tracePath;
    else if (arg == "--template") value = &out.templatePath;
    else if (const auto taken = ParseImageOption(argc, argv, i, out.imageOptions, seen, error);
             taken != ImageOptionParse::NotMine) {
      // Wrong keeps the text already in error and only puts the program name in front; NotMine
      // falls through to the unknown option message.
      if (taken == ImageOptionParse::Wrong) {
        error.insert(0, "plotix: ");
        return false;
      }
      out.imageOptionGiven = true;
    } else {
      error = "plotix: unknown option " + arg + " (try --help)";
      return false;
    }
    if (value) {
      if (i + 1 >= argc) {
        error = "plotix: option " + arg + " needs a file name";
        return false;
      }
      *value = argv[++i];
    }
  }
  return true;
}

// `image`: the template to show once the screen is up, or null.
int RunProgram(Program& p, const GrobBitmap* image) {
  std::string error;
  const auto places = ConfigCandidates("PLOTIX.opt", CurrentConfigEnvironment());
  // The first existing file decides: if it is malformed, the program ends with that error and the
  // later places are not tried.
  const std::string path = FirstExisting(places);
  if (path.empty()) {
    std::cerr << "Runtime error 2: no PLOTIX.opt (looked for " << JoinPlaces(places) << ")" << std::endl;
    return 2;
  }
  if (int code = ReadSettings(p.settings, path, error); code != 0) {
    std::cerr << error << std::endl;
    return code;
  }
  if (int code = StartProgram(p); code != 0) return code;
  if (image) ShowTemplate(p, *image);
  MainLoop(p);
  CloseGraph(p.gfx);  // the framebuffer stays for the screenshot
  HostCloseDisplay(p.host);
  HostFinish(p.host, p.gfx);
  return 0;
}

}  // namespace

std::unique_ptr<Program> StartHeadlessProgram(Host& host, int16_t driver, bool mouse, std::string& error,
                                              StartScreen screen) {
  HostOptions options;
  options.headless = true;
  options.noMouse = !mouse;
  if (!HostStart(host, options, error)) return nullptr;
  auto p = std::make_unique<Program>(host);
  // Driver and mode are paired as ParseSettings pairs them, and the other settings keep their
  // defaults. Driver 0 gives mode 0, driver 9 gives mode 1.
  p->settings.GraphDriver = driver;
  p->settings.GraphMode = ModeForDriver(driver);
  if (StartProgram(*p, screen) != 0) {
    error = "graphics did not start";
    return nullptr;
  }
  return p;
}

int StartProgram(Program& p, StartScreen screen) {
  // A font that fails to register is only reported; the start goes on.
  if (RegisterBGIfont(p.gfx) < 0) WriteConsoleLine("font error");
  InitGraph(p.gfx, p.settings.GraphDriver, p.settings.GraphMode, p.settings.BgiPath);
  int result = GraphResult(p.gfx);
  // The display is opened only when the graphics call succeeded. Its failure is turned into
  // grNotDetected, so both cases share one message and exit code 1.
  if (result == grOk && !HostOpenDisplay(p.host, p.gfx)) result = grNotDetected;
  if (result != grOk) {
    WriteConsoleLine("Program requires a graphics display. " + std::to_string(result));
    return 1;
  }
  // Booked before HeapSetReserve, so that HeapReserveSize does not narrow the space for this
  // block. The address of p.gfx is the owner key, which a later release must pass again.
  HeapBook(p.heap, &p.gfx, GraphicsBufferBytes);
  p.flags.MousePresent = MouseReset(p);
  if (!p.flags.MousePresent) {
    WriteConsoleLine("Mouse Driver not Found");
    HostDelay(p.host, 2000);
  }
  // A substring test: a name with MCGA in it matches as well as CGA, while EGA and VGA do not.
  p.flags.MonoDisplay = GetDriverName(p.gfx).find("CGA") != std::string::npos;
  HeapSetReserve(p.heap, HeapReserveSize);
  if (screen == StartScreen::Whole) DrawScreen(p);
  else PrepareScreen(p);
  InitLists(p);
  p.flags.QuitRequested = false;
  p.FileName.clear();
  p.NoteSize = 1;
  p.DrawMode = ModeNone;
  p.LastCommand = 0;
  return 0;
}

int PlotixMain(int argc, char** argv) {
  CommandLine options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << error << std::endl;
    return ExitUsage;
  }
  // Tested after parsing, so an unknown option beside --help still ends with 64, and before the
  // template checks, so --help wins over image options given without --template.
  if (options.help) {
    std::cout << Usage;
    return 0;
  }
  if (options.imageOptionGiven && options.templatePath.empty()) {
    std::cerr << "plotix: the image options go with --template IMAGE (try --help)" << std::endl;
    return ExitUsage;
  }
  // The template is read before anything starts: an image that cannot be
  // read ends the program as an unreadable drawing does for --render.
  GrobBitmap image;
  const bool withTemplate = !options.templatePath.empty();
  if (withTemplate && !ReadTemplate({options.templatePath}, options.imageOptions, image, error)) {
    std::cerr << "plotix: " << error << std::endl;
    return ExitUnreadableImage;
  }

  Host host;
  if (!HostStart(host, options.host, error)) {
    std::cerr << error << std::endl;
    return ExitUsage;
  }
  Program p(host);
  if (!options.tracePath.empty()) {
    p.trace = std::make_unique<std::ofstream>(options.tracePath, std::ios::binary | std::ios::trunc);
    if (!*p.trace) {
      std::cerr << "plotix: cannot write " << options.tracePath << std::endl;
      return ExitUsage;
    }
    // The stream belongs to p and host only borrows the pointer. It is set before RunProgram so
    // that host has it during the start-up as well.
    host.trace = p.trace.get();
  }
  try {
    return RunProgram(p, withTemplate ? &image : nullptr);
  } catch (const ReplayFinished&) {
    // The throw skipped the closing calls at the end of RunProgram, so HostFinish is called here.
    // It needs p.gfx, which is why p is declared outside the try block.
    HostFinish(host, p.gfx);
    return ExitReplayFinished;
  } catch (const Terminated& t) {
    HostFinish(host, p.gfx);
    // The shell convention for an end by signal: SIGTERM, 15, gives 143.
    return 128 + t.signal;
  }
}

}  // namespace plotix
