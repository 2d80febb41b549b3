// Loading a drawing file: each line's kind is decided by a keyword, and the
// numbers and text are pulled out of the line by scanning for markers.
#include "canvas/raster.h"
#include "drawing/add.h"
#include "drawing/append.h"
#include "state/store.h"
#include "files/files.h"
#include "files/reader.h"
#include "device/calc_chars.h"
#include "system/files_io.h"
#include "screen/screen.h"

namespace plotix {

namespace {

// Each reader fills the sentinel of its kind only when the whole line has
// the markers it needs, and then appends it under the memory test; a
// refusal is noted in `refused`.
template <typename Node>
void AppendRead(Program& p, Node*& cur, bool& refused) {
  if (!MemoryOk(p)) {
    refused = true;
    return;
  }
  if (LinkFreshSentinel(p, cur)) cur = cur->Next;
}

bool ReadLineObject(Program& p, std::string_view line, bool& refused) {
  std::size_t pos = 0;
  int16_t v[4];
  for (auto& x : v)
    if (!ReadHashNumber(line, pos, x)) return false;
  p.store.CurLine->Data = {{v[0], v[1]}, {v[2], v[3]}};
  AppendRead(p, p.store.CurLine, refused);
  return true;
}

bool ReadDotObject(Program& p, std::string_view line, bool& refused) {
  std::size_t pos = 0;
  int16_t x = 0, y = 0;
  if (!ReadHashNumber(line, pos, x) || !ReadHashNumber(line, pos, y)) return false;
  p.store.CurDot->Data = {{x, y}};
  AppendRead(p, p.store.CurDot, refused);
  return true;
}

// The text the calculator makes of a quoted text in the file (its transfer
// decodes the backslash sequences), less what the Note prompt refuses: so
// the editor shows what the calculator shows, and a re-save holds nothing
// that the calculator's decoding could change again.
void ReadNoteText(std::string_view quoted, std::string& text, NoteDrops& drops) {
  text.clear();
  bool lost = false;
  std::string decoded;
  if (quoted.find('\\') != std::string_view::npos) quoted = decoded = DecodeCalcTransfer(quoted);
  for (char c : quoted) {
    if (NoteCharAllowed(static_cast<unsigned char>(c))) {
      text += c;
      continue;
    }
    lost = true;
    if (drops.dropped.find(c) == std::string::npos) drops.dropped += c;
  }
  if (lost && drops.notes++ == 0) drops.first = text;
}

bool ReadNoteObject(Program& p, std::string_view line, bool& refused, NoteDrops& drops) {
  std::size_t pos = 0;
  int16_t x = 0, y = 0, size = 0;
  std::string_view text;
  if (!ReadHashNumber(line, pos, x) || !ReadHashNumber(line, pos, y) || !ReadQuotedText(line, pos, text) ||
      !ReadNoteSize(line, pos, size))
    return false;
  std::string shown;
  ReadNoteText(text, shown, drops);
  p.store.CurNote->Data = MakeNote({x, y}, size, shown);
  AppendRead(p, p.store.CurNote, refused);
  return true;
}

bool ReadArcObject(Program& p, std::string_view line, bool& refused) {
  std::size_t pos = 0;
  int16_t x = 0, y = 0, r = 0;
  double a = 0.0, b = 0.0;
  if (!ReadHashNumber(line, pos, x) || !ReadHashNumber(line, pos, y) || !ReadHashNumber(line, pos, r) ||
      !ReadRealToken(line, pos, a) || !ReadRealToken(line, pos, b))
    return false;
  p.store.CurArc->Data = {{x, y}, r, a, b};
  AppendRead(p, p.store.CurArc, refused);
  return true;
}

}  // namespace

// Objects outside the drawable area are kept as read (docs/FIDELITY.md,
// "outside objects").
NoteDrops ReadDrawing(Program& p, std::istream& in) {
  Store& s = p.store;
  s.CurLine = FindSentinel(s.LineList);
  s.CurDot = FindSentinel(s.DotList);
  s.CurNote = FindSentinel(s.NoteList);
  s.CurArc = FindSentinel(s.ArcList);
  LineReader reader(in.rdbuf());
  std::string_view line;
  bool refused = false;
  NoteDrops drops;
  while (ReadFileLine(reader, line)) {
    // Nothing is freed while reading: once the heap refused an object it
    // refuses every later one, and "Memory FULL !!" already shows. The
    // rest of the file is read without asking again and drawing the same
    // message once per line.
    if (refused) continue;
    switch (FindKeyword(line)) {
      case LineKind::Line: ReadLineObject(p, line, refused); break;
      case LineKind::Dot: ReadDotObject(p, line, refused); break;
      case LineKind::Note: ReadNoteObject(p, line, refused, drops); break;
      case LineKind::Arc: ReadArcObject(p, line, refused); break;
      case LineKind::None: break;
    }
  }
  return drops;
}

std::string NoteDropMessage(const NoteDrops& drops) {
  if (drops.notes == 0) return {};
  std::string lost;
  for (char c : drops.dropped) {
    if (!lost.empty()) lost += ' ';
    // The control characters by their keys: NUL, LF, CR, Ctrl-Z.
    if (static_cast<unsigned char>(c) < 32) lost += {'^', static_cast<char>(c + '@')};
    else lost += c;
  }
  std::string more;
  if (drops.notes > 1) more = " And " + std::to_string(drops.notes - 1) + " More";
  return "Note " + drops.first + more + " Lost " + lost;
}

void GetCommand(Program& p) {
  BeginCommand(p, MenuAction::Get);
  PromptFileName(p, "Get File Name? ", p.FileName);
  std::string answer;
  auto in = p.FileName.empty() ? nullptr : OpenForReading(p.FileName);
  if (!in) {
    SetMessage(p, "File Not Found");
  } else {
    if (!DrawingEmpty(p)) PromptInput(p, "Ok to clear memory? ", answer);
    else answer = "Y";
    if (!IsYes(answer)) {
      ClearMessage(p);
    } else {
      SetMessage(p, "Reading " + p.FileName);
      ClearDrawing(p);
      // Nothing to undo (docs/FIDELITY.md, "no undo of Erase and Get").
      p.LastCommand = 0;
      const NoteDrops drops = ReadDrawing(p, *in);
      RedrawAll(p);
      in.reset();
      if (MemoryOk(p)) {
        SetMessage(p, "File " + p.FileName + " loaded.");
        if (drops.notes > 0) SetMessage(p, NoteDropMessage(drops));
      }
    }
  }
  EndCommand(p, MenuAction::Get);
}

}  // namespace plotix
