// Saving: the drawing as an HP 48 program in the calculator's ASCII
// transfer format, every line ended by CR LF.
#include <cstdio>

#include "state/store.h"
#include "files/files.h"
#include "platform/files_io.h"
#include "screen/screen.h"

namespace plotix {

namespace {

constexpr const char* Header = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD ";
constexpr const char* EndLine = "\\>>";
constexpr const char* LineEnd = "\r\n";

std::string Pair(CalcPoint c) {
  return "{ #" + std::to_string(c.x) + " #" + std::to_string(c.y) + " }";
}

// The whole number, however large: an angle read from a file may be any
// finite double, and a cut text would read back as another angle.
// -0.00001 is written as -0.0000 (docs/FIDELITY.md, "negative zero").
std::string Angle(double a) {
  const int n = std::snprintf(nullptr, 0, "%5.4f", a);
  if (n <= 0) return "0.0000";
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%5.4f", a);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

}  // namespace

std::string DrawingFileText(Program& p) {
  Store& s = p.store;
  std::string out = std::string(Header) + LineEnd;
  for (s.CurNote = s.NoteList; s.CurNote->Next; s.CurNote = s.CurNote->Next) {
    const NoteData& n = s.CurNote->Data;
    out += "PICT " + Pair(n.Pos) + " \"" + n.Text + "\" " + std::to_string(n.Size) +
           " \\->GROB REPL" + LineEnd;
  }
  for (s.CurLine = s.LineList; s.CurLine->Next; s.CurLine = s.CurLine->Next)
    out += Pair(s.CurLine->Data.P1) + Pair(s.CurLine->Data.P2) + " LINE" + LineEnd;
  for (s.CurDot = s.DotList; s.CurDot->Next; s.CurDot = s.CurDot->Next)
    out += Pair(s.CurDot->Data.Pos) + " PIXON" + LineEnd;
  for (s.CurArc = s.ArcList; s.CurArc->Next; s.CurArc = s.CurArc->Next) {
    const ArcData& a = s.CurArc->Data;
    out += Pair(a.Centre) + " #" + std::to_string(a.Radius) + " " + Angle(a.StartAngle) + " " +
           Angle(a.EndAngle) + " ARC" + LineEnd;
  }
  return out + EndLine + LineEnd;
}

void SaveCommand(Program& p) {
  BeginCommand(p, MenuAction::Save);
  PromptInput(p, "Save File Name? ", p.FileName);
  p.texts.MessageText.clear();
  if (!p.FileName.empty()) {
    SaveFile file;
    if (!SaveFileOpen(file, p.FileName)) {
      p.texts.MessageText = CutText("Error Opening File " + p.FileName);
    } else {
      SetMessage(p, "Writeing " + p.FileName);
      SaveFileWrite(file, DrawingFileText(p));
      bool ok = SaveFileClose(file);
      p.texts.MessageText = ok ? "Save Complete" : "Write Error!";
    }
  }
  ShowMessage(p);
  EndCommand(p, MenuAction::Save);
}

}  // namespace plotix
