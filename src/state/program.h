// The program-wide state, in plain structs owned by one Program object that
// every procedure receives by reference.
#pragma once
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "state/heap.h"
#include "state/lists.h"
#include "device/graphics.h"
#include "state/menu.h"
#include "state/types.h"

namespace plotix {

struct Host;

constexpr std::size_t MaxPath = 40;
constexpr std::size_t MaxMessage = 180;
constexpr std::size_t ShownMessage = 32;

struct Settings {
  int16_t GraphDriver = 0;
  int16_t GraphMode = 0;
  std::string ShellPath;
  std::string TransferPath;
  std::string BgiPath;
};

struct Flags {
  bool MousePresent = false;
  bool MonoDisplay = false;
  bool QuitRequested = false;
  // F2: notes drawn in the calculator's own cell fonts instead of the
  // stroked font (docs/FIDELITY.md, "calculator view").
  bool calculatorView = false;
};

// Screen layout, computed by DrawScreen from the screen size.
struct Layout {
  ScreenPoint CanvasOrigin;
  ScreenPoint LeftMenuOrigin;
  ScreenPoint RightMenuOrigin;
  ScreenPoint CommandLineOrigin;  // text origin; band to RightMenuOrigin.x - 1, y .. Y0 - 2
  ScreenPoint MessageLineOrigin;  // text origin; band to RightMenuOrigin.x - 1, y .. Y0 + 160
};

struct Texts {
  std::string MessageText;
  std::string CommandText;
  std::string commandShown;  // what the CommandLine shows: CommandText until DrawScreen blanks it
};

struct Images {
  Image CursorImage;
  Image PixelImage;
  Image ButtonImage;
  std::vector<ScreenPoint> pixelRun;  // scratch: the pixel blocks of the figure being drawn
};

struct Cursor {
  ScreenPoint CursorScreenPos;
  ScreenPoint CursorHotSpot;
  CalcPoint CursorPos;
};

// The object last deleted or last removed by Undo, one slot per kind.
struct UndoRecord {
  DotData Dot;
  LineData Line;
  ArcData Arc;
  NoteData Note;
};

struct Program {
  explicit Program(Host& h) : host(h) {}
  ~Program();  // frees the lists (store.cpp)
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Host& host;
  Graphics gfx;
  Settings settings;
  Flags flags;
  int16_t DrawMode = ModeNone;
  int16_t LastCommand = 0;
  Layout layout;
  Texts texts;
  Images images;
  Cursor cursor;
  Heap heap;
  NodePools nodes;  // before the lists, which are given back to it at the end
  Store store;
  UndoRecord UndoObject;
  std::string FileName;
  int16_t NoteSize = 1;
  std::unique_ptr<std::ofstream> trace;  // --trace: command and message lines
};

}  // namespace plotix
