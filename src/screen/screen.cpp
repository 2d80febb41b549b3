// The screen around the Canvas: title block, frame, the two menu columns
// with their lamps, the CommandLine and the MessageLine, the line input and
// the menu hit test.
#include "screen/screen.h"

#include <array>

#include "canvas/geometry.h"
#include "canvas/raster.h"
#include "state/heap.h"
#include "files/files.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "shell/startup.h"

namespace plotix {

namespace {

constexpr const char* Version = "1.02";
constexpr const char* TitleHint = "     Arrows or mouse move, Q quits";

constexpr std::array<int16_t, 8> ButtonOffsets = {0, 30, 50, 70, 90, 120, 140, 170};

struct ButtonText {
  const char* label;
  const char* keys;
};

constexpr std::array<ButtonText, 8> LeftButtons = {{
    {" Copy Area", "   C,c    "},
    {" Add Dot  ", "     d    "},
    {" Add Line ", "     l    "},
    {" Add Arc  ", "     a    "},
    {" Add Note ", "     n"},
    {"  Redraw  ", "   R,r    "},
    {"   Save   ", "   S,s    "},
    {"   Quit   ", "   Q,q    "},
}};

constexpr std::array<ButtonText, 8> RightButtons = {{
    {" Move Area", "   M,m    "},
    {" Del Dot  ", "    D     "},
    {" Del Line ", "    L     "},
    {" Del Arc  ", "    A     "},
    {" Del Note ", "    N     "},
    {"  Erase   ", "   E,e    "},
    {"   Get    ", "   G,g    "},
    {"   To48   ", "   T,t    "},
}};

struct ModeEntry {
  const char* name;
  Column column;
  int16_t offset;
};

// Indexed by DrawMode 1..10.
constexpr std::array<ModeEntry, 11> Modes = {{
    {"", Column::Left, 0},
    {"Add Dot", Column::Left, 30},
    {"Add Line", Column::Left, 50},
    {"Add Arc", Column::Left, 70},
    {"Add Note", Column::Left, 90},
    {"Delete Dot", Column::Right, 30},
    {"Delete Line", Column::Right, 50},
    {"Delete Arc", Column::Right, 70},
    {"Delete Note", Column::Right, 90},
    {"Copy Area", Column::Left, 0},
    {"Move Area", Column::Right, 0},
}};

ScreenPoint ColumnOrigin(const Program& p, Column column) {
  return column == Column::Left ? p.layout.LeftMenuOrigin : p.layout.RightMenuOrigin;
}

void WholeScreenViewPort(Program& p) { SetViewPort(p.gfx, 0, 0, GetMaxX(p.gfx), GetMaxY(p.gfx), true); }

// Blank a band of the screen through a clipping viewport.
void BlankBand(Program& p, int x1, int y1, int x2, int y2) {
  SetViewPort(p.gfx, x1, y1, x2, y2, true);
  ClearViewPort(p.gfx);
  WholeScreenViewPort(p);
}

// Book an image's bytes on the heap model afresh and read it from the screen.
void MakeImage(Program& p, Image& img, int x1, int y1, int x2, int y2) {
  HeapRelease(p.heap, &img);
  HeapBook(p.heap, &img, ImageSize(x1, y1, x2, y2));
  GetImage(p.gfx, x1, y1, x2, y2, img);
}

void MakeImages(Program& p) {
  Rectangle(p.gfx, 0, 0, 3, 3);
  MakeImage(p, p.images.CursorImage, 0, 0, 3, 3);
  Rectangle(p.gfx, 0, 0, 1, 1);
  MakeImage(p, p.images.PixelImage, 0, 0, 1, 1);
  Rectangle(p.gfx, 10, 10, 25, 17);
  // A monochrome lamp keeps the default fill (the drawing colour): one block.
  if (!p.flags.MonoDisplay) SetFillStyle(p.gfx, 1, 2);
  FloodFill(p.gfx, 11, 11, 15);
  MakeImage(p, p.images.ButtonImage, 10, 10, 25, 17);
}

void ComputeLayout(Program& p) {
  const int midX = GetMaxX(p.gfx) / 2;
  const int midY = GetMaxY(p.gfx) / 2;
  p.cursor.CursorScreenPos = {Wrap16(midX), Wrap16(midY + 1)};
  const int x0 = midX - 131;
  const int y0 = midY - 64;
  Layout& l = p.layout;
  l.CanvasOrigin = {Wrap16(x0), Wrap16(y0)};
  l.LeftMenuOrigin = {Wrap16(x0 - 110), Wrap16(y0 - 31)};
  l.RightMenuOrigin = {Wrap16(x0 + 290), Wrap16(y0 - 31)};
  l.CommandLineOrigin = {Wrap16(x0), Wrap16(y0 - 30)};
  l.MessageLineOrigin = {Wrap16(x0), Wrap16(y0 + 140)};
}

void DrawMenuTexts(Program& p, Column column, const std::array<ButtonText, 8>& texts) {
  const ScreenPoint o = ColumnOrigin(p, column);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int k = ButtonOffsets[i];
    OutTextXY(p.gfx, o.x, o.y + k + 1, texts[i].label);
    OutTextXY(p.gfx, o.x, o.y + k + 10, texts[i].keys);
  }
}

void DrawMenuFrames(Program& p, Column column) {
  const ScreenPoint o = ColumnOrigin(p, column);
  const int cx = o.x, cy = o.y, right = o.x + 80;
  Rectangle(p.gfx, cx, cy, right, cy + 20);
  Rectangle(p.gfx, cx, cy + 30, right, cy + 110);
  for (int y : {50, 70, 90}) Line(p.gfx, cx, cy + y, right, cy + y);
  Rectangle(p.gfx, cx, cy + 120, right, cy + 160);
  Line(p.gfx, cx, cy + 140, right, cy + 140);
  Rectangle(p.gfx, cx, cy + 170, right, cy + 190);
}

void PutLamp(Program& p, Column column, int16_t offset, int mode) {
  ToggleCursor(p);
  const ScreenPoint o = ColumnOrigin(p, column);
  PutImage(p.gfx, o.x + 2, o.y + offset + 11, p.images.ButtonImage, mode);
  ToggleCursor(p);
}

void WriteTrace(Program& p, const char* kind, const std::string& text) {
  if (!p.trace) return;
  *p.trace << kind << text << '\n';
  p.trace->flush();
}

}  // namespace

void DrawScreen(Program& p) {
  ClearDevice(p.gfx);
  MakeImages(p);
  ClearDevice(p.gfx);
  ComputeLayout(p);
  const ScreenPoint o = p.layout.CanvasOrigin;
  OutTextXY(p.gfx, o.x, 5, "PLOTIX - HP48SX Graphics Generator");
  OutTextXY(p.gfx, o.x, 15, std::string("         Version ") + Version);
  OutTextXY(p.gfx, o.x, 25, TitleHint);
  Rectangle(p.gfx, o.x - 1, o.y - 1, o.x + 263, o.y + 129);
  ToggleCursor(p);
  DrawMenuTexts(p, Column::Left, LeftButtons);
  DrawMenuTexts(p, Column::Right, RightButtons);
  DrawMenuFrames(p, Column::Left);
  DrawMenuFrames(p, Column::Right);
  for (Column c : {Column::Left, Column::Right})
    for (int16_t k : ButtonOffsets) ReleaseButton(p, c, k);
}

void PressButton(Program& p, Column column, int16_t offset) { PutLamp(p, column, offset, CopyPut); }

void ReleaseButton(Program& p, Column column, int16_t offset) { PutLamp(p, column, offset, NotPut); }

void ClearMessage(Program& p) {
  ToggleCursor(p);
  const ScreenPoint o = p.layout.MessageLineOrigin;
  BlankBand(p, o.x, o.y, p.layout.RightMenuOrigin.x - 1, o.y + 20);
  ToggleCursor(p);
}

void ShowMessage(Program& p) {
  ClearMessage(p);
  ToggleCursor(p);
  std::string& text = p.texts.MessageText;
  if (text.size() > ShownMessage) text.erase(0, text.size() - ShownMessage);
  const ScreenPoint o = p.layout.MessageLineOrigin;
  OutTextXY(p.gfx, o.x, o.y, text);
  WriteTrace(p, "message: ", text);
  ToggleCursor(p);
}

void ShowCommand(Program& p) {
  ToggleCursor(p);
  const ScreenPoint o = p.layout.CommandLineOrigin;
  BlankBand(p, o.x, o.y, p.layout.RightMenuOrigin.x - 1, p.layout.CanvasOrigin.y - 2);
  OutTextXY(p.gfx, o.x, o.y, p.texts.CommandText);
  WriteTrace(p, "command: ", p.texts.CommandText);
  ToggleCursor(p);
}

void SetMessage(Program& p, const std::string& text) {
  p.texts.MessageText = text.substr(0, MaxMessage);
  ShowMessage(p);
}

void PromptInputFiltered(Program& p, const std::string& prompt, std::string& answer,
                         bool (*accept)(int key)) {
  const std::string shown = prompt.substr(0, MaxMessage);
  if (answer.size() > MaxMessage) answer.resize(MaxMessage);
  SetMessage(p, shown + answer + "_");
  int key = ReadKey(p);
  while (key != 13) {
    if (key == 8) {
      if (!answer.empty()) answer.pop_back();
    } else if (key == 0) {
      ReadKey(p);  // the scan code of an extended key, ignored
    } else if (answer.size() < MaxMessage && (accept == nullptr || accept(key))) {
      answer += static_cast<char>(key);
    }
    SetMessage(p, shown + answer + "_");
    key = ReadKey(p);
  }
}

void PromptInput(Program& p, const std::string& prompt, std::string& answer) {
  PromptInputFiltered(p, prompt, answer, nullptr);
}

void ResetMode(Program& p) {
  if (p.DrawMode >= ModeAddDot && p.DrawMode <= ModeMoveArea) {
    const ModeEntry& m = Modes[static_cast<std::size_t>(p.DrawMode)];
    ReleaseButton(p, m.column, m.offset);
  }
  p.DrawMode = ModeNone;
  ClearMessage(p);
  p.texts.CommandText.clear();
  ShowCommand(p);
}

void SelectCommand(Program& p, int16_t mode) {
  ResetMode(p);
  if (mode < ModeAddDot || mode > ModeMoveArea) return;
  p.DrawMode = mode;
  const ModeEntry& m = Modes[static_cast<std::size_t>(mode)];
  p.texts.CommandText = m.name;
  ShowCommand(p);
  PressButton(p, m.column, m.offset);
}

void MenuClick(Program& p) {
  ResetMode(p);
  const ScreenPoint hot = p.cursor.CursorHotSpot;
  const ScreenPoint left = p.layout.LeftMenuOrigin;
  const ScreenPoint right = p.layout.RightMenuOrigin;
  if (left.x < hot.x && hot.x < left.x + 80) {
    switch ((hot.y - left.y) / 10) {
      case 0: case 1: SelectCommand(p, ModeCopyArea); break;
      case 3: case 4: SelectCommand(p, ModeAddDot); break;
      case 5: case 6: SelectCommand(p, ModeAddLine); break;
      case 7: case 8: SelectCommand(p, ModeAddArc); break;
      case 9: case 10: SelectCommand(p, ModeAddNote); break;
      case 12: case 13: RedrawCommand(p); break;
      case 14: case 15: SaveCommand(p); break;
      case 17: case 18: QuitCommand(p); break;
      default: break;
    }
  } else if (right.x < hot.x && hot.x < right.x + 80) {
    switch ((hot.y - right.y) / 10) {
      case 0: case 1: SelectCommand(p, ModeMoveArea); break;
      case 3: case 4: SelectCommand(p, ModeDeleteDot); break;
      case 5: case 6: SelectCommand(p, ModeDeleteLine); break;
      case 7: case 8: SelectCommand(p, ModeDeleteArc); break;
      case 9: case 10: SelectCommand(p, ModeDeleteNote); break;
      case 12: case 13: EraseCommand(p); break;
      case 14: case 15: GetCommand(p); break;
      case 17: case 18: To48Command(p); break;
      default: break;
    }
  }
}

bool IsYes(const std::string& answer) { return answer == "y" || answer == "Y"; }

bool KeyPressed(Program& p) {
  ShowTitle(p);
  return HostKeyWaiting(p.host, p.gfx);
}

int ReadKey(Program& p) { return HostReadKey(p.host, p.gfx); }

}  // namespace plotix
