// Saving: the drawing as an HP 48 program in the calculator's ASCII
// transfer format, every line ended by CR LF.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "state/store.h"
#include "files/files.h"
#include "host/host.h"
#include "system/files_io.h"
#include "screen/screen.h"

namespace plotix {

namespace {

constexpr const char* Header = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD ";
constexpr const char* EndLine = "\\>>";
constexpr const char* LineEnd = "\r\n";

// Upper bounds of the pieces: a 16-bit integer is at most 6 characters, an
// angle near the largest double 1 + 309 + 1 + 4.
constexpr std::size_t MaxIntText = 6;
constexpr std::size_t MaxAngleText = 320;
constexpr std::size_t MaxPairText = 7 + 2 * MaxIntText;
constexpr std::size_t ShortAngleText = 24;  // |a| < 1e15
constexpr std::size_t NoteLineText = 5 + MaxPairText + 4 + MaxIntText + 15;
constexpr std::size_t LineLineText = 2 * MaxPairText + 7;
constexpr std::size_t DotLineText = MaxPairText + 8;
constexpr std::size_t ArcLineText = MaxPairText + 2 + MaxIntText + 2 + 6;

std::size_t AngleBound(double a) { return std::fabs(a) < 1e15 ? ShortAngleText : MaxAngleText; }

// The file text is written into one buffer, reserved for the longest text
// the lists can give, by plain copies and std::to_chars.
struct TextWriter {
  std::string out;
  std::size_t used = 0;
  char* At() { return out.data() + used; }
  void Put(std::string_view s) {
    std::memcpy(At(), s.data(), s.size());
    used += s.size();
  }
  void PutInt(int v) { used = static_cast<std::size_t>(std::to_chars(At(), At() + MaxIntText, v).ptr - out.data()); }
  // "{ #x #y }"
  void PutPair(CalcPoint c) {
    Put("{ #");
    PutInt(c.x);
    Put(" #");
    PutInt(c.y);
    Put(" }");
  }
  // An angle as printf's "%5.4f" writes it: fixed point, four decimals,
  // correctly rounded, however large (a cut text would read back as another
  // angle). std::to_chars gives the same digits for every finite value;
  // the rest (which no reader gives) keeps printf's own spelling.
  // -0.00001 is written as -0.0000 (docs/FIDELITY.md, "negative zero").
  void PutAngle(double a) {
    const std::size_t room = AngleBound(a);
    if (std::isfinite(a)) {
#if defined(__cpp_lib_to_chars)
      used =
          static_cast<std::size_t>(std::to_chars(At(), At() + room, a, std::chars_format::fixed, 4).ptr - out.data());
#else
      // A standard library without to_chars for double: printf's fixed
      // notation is correctly rounded too (the same digits).
      used += static_cast<std::size_t>(std::snprintf(At(), room, "%.4f", a));
#endif
    } else {
      used += static_cast<std::size_t>(std::snprintf(At(), room, "%5.4f", a));
    }
  }
};

std::size_t TextBound(const Store& s) {
  std::size_t bound = std::string_view(Header).size() + std::string_view(EndLine).size() + 4;
  for (const NoteNode* n = s.NoteList; n->Next; n = n->Next) bound += NoteLineText + n->Data.Text.size();
  for (const LineNode* n = s.LineList; n->Next; n = n->Next) bound += LineLineText;
  for (const DotNode* n = s.DotList; n->Next; n = n->Next) bound += DotLineText;
  for (const ArcNode* n = s.ArcList; n->Next; n = n->Next)
    bound += ArcLineText + AngleBound(n->Data.StartAngle) + AngleBound(n->Data.EndAngle);
  return bound;
}

}  // namespace

std::string DrawingFileText(Program& p) {
  Store& s = p.store;
  TextWriter w;
  w.out.resize(TextBound(s));
  w.Put(Header);
  w.Put(LineEnd);
  for (s.CurNote = s.NoteList; s.CurNote->Next; s.CurNote = s.CurNote->Next) {
    const NoteData& n = s.CurNote->Data;
    w.Put("PICT ");
    w.PutPair(n.Pos);
    w.Put(" \"");
    w.Put(n.Text);
    w.Put("\" ");
    w.PutInt(n.Size);
    w.Put(" \\->GROB REPL\r\n");
  }
  for (s.CurLine = s.LineList; s.CurLine->Next; s.CurLine = s.CurLine->Next) {
    w.PutPair(s.CurLine->Data.P1);
    w.PutPair(s.CurLine->Data.P2);
    w.Put(" LINE\r\n");
  }
  for (s.CurDot = s.DotList; s.CurDot->Next; s.CurDot = s.CurDot->Next) {
    w.PutPair(s.CurDot->Data.Pos);
    w.Put(" PIXON\r\n");
  }
  for (s.CurArc = s.ArcList; s.CurArc->Next; s.CurArc = s.CurArc->Next) {
    const ArcData& a = s.CurArc->Data;
    w.PutPair(a.Centre);
    w.Put(" #");
    w.PutInt(a.Radius);
    w.Put(" ");
    w.PutAngle(a.StartAngle);
    w.Put(" ");
    w.PutAngle(a.EndAngle);
    w.Put(" ARC\r\n");
  }
  w.Put(EndLine);
  w.Put(LineEnd);
  w.out.resize(w.used);
  return std::move(w.out);
}

void SaveCommand(Program& p) {
  BeginCommand(p, MenuAction::Save);
  PromptFileName(p, "Save File Name? ", p.FileName);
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
      if (ok) HostFileSaved(p.host, p.FileName);
    }
  }
  ShowMessage(p);
  EndCommand(p, MenuAction::Save);
}

}  // namespace plotix
