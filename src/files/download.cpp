// The download to the calculator and the DOS shell: both hand the terminal to
// a child program and rebuild the whole screen when it ends.
#include "canvas/raster.h"
#include "state/heap.h"
#include "state/store.h"
#include "files/files.h"
#include "platform/files_io.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "screen/screen.h"

namespace plotix {

namespace {

constexpr uint32_t ChildMemory = 8192;
constexpr std::size_t MaxCommandTail = 126;

bool EnoughMemoryForChild(const Program& p) { return HeapLargestFree(p.heap) >= ChildMemory; }

void LeaveGraphics(Program& p) {
  ClearViewPort(p.gfx);
  RestoreCrtMode(p.gfx);
}

void ReturnToGraphics(Program& p) {
  SetGraphMode(p.gfx, p.settings.GraphMode);
  DrawScreen(p);
  RedrawAll(p);
}

std::string StartResult(int err, const std::string& success) {
  return err == 0 ? success : "DOS ERROR - " + std::to_string(err);
}

}  // namespace

std::string TransferCommandTail(const std::string& fileName) {
  return CutText("take plotix.ini, send " + fileName, MaxCommandTail);
}

void To48Command(Program& p) {
  BeginCommand(p, MenuAction::To48);
  if (!EnoughMemoryForChild(p)) {
    p.texts.MessageText = "Not enough memory";
  } else {
    PromptInput(p, "Download File Name? ", p.FileName);
    if (p.FileName.empty() || !OpenForReading(p.FileName)) {
      p.texts.MessageText = "File not found - save first";
    } else {
      LeaveGraphics(p);
      int err = RunChildProgram(p.settings.TransferPath, {TransferCommandTail(p.FileName)});
      p.texts.MessageText = StartResult(err, "Download Complete");
      ReturnToGraphics(p);
    }
  }
  ShowMessage(p);
  // To48 leaves its name on the CommandLine (docs/FIDELITY.md, "To48").
  EndCommand(p, MenuAction::To48, CommandLineAfter::Kept);
}

void ShellCommand(Program& p) {
  ResetMode(p);
  if (!EnoughMemoryForChild(p)) {
    p.texts.MessageText = "Not enough memory";
  } else {
    p.texts.CommandText = "Use exit to return from DOS";
    ShowCommand(p);
    std::string answer;
    PromptInput(p, "Escape To DOS (y/n)? ", answer);
    if (!IsYes(answer)) {
      p.texts.MessageText.clear();
    } else {
      LeaveGraphics(p);
      WriteConsoleLine("");
      WriteConsoleLine("    type EXIT to return to PLOTIX");
      int err = RunChildProgram(p.settings.ShellPath, {});
      p.texts.MessageText = StartResult(err, "Welcome Back");
      ReturnToGraphics(p);
    }
  }
  ShowMessage(p);
  p.texts.CommandText.clear();
  ShowCommand(p);
}

}  // namespace plotix
