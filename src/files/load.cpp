// Loading a drawing file: each line's kind is decided by a keyword, and the
// numbers and text are pulled out of the line by scanning for markers.
#include <charconv>

#include "canvas/raster.h"
#include "drawing/append.h"
#include "platform/pc_keys.h"
#include "state/store.h"
#include "files/files.h"
#include "files/reader.h"
#include "platform/files_io.h"
#include "screen/screen.h"

namespace plotix {

namespace {


}  // namespace

bool ReadFileLine(LineReader& r, std::string& line) {
  line.clear();
  if (r.ended || !r.buf) return false;
  using Traits = std::streambuf::traits_type;
  bool any = false;
  for (;;) {
    int c = r.buf->sbumpc();
    if (c == Traits::eof() || c == KeyCtrlZ) {
      r.ended = true;
      return any;
    }
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      if (r.buf->sgetc() == '\n') r.buf->sbumpc();
      return true;
    }
    if (line.size() < MaxFileLine) line.push_back(static_cast<char>(c));
  }
}

LineKind FindKeyword(const std::string& line) {
  // Blank out quoted text (quotes included), so a note's text never decides.
  std::string outside = line;
  bool quoted = false;
  for (char& c : outside) {
    if (c == '"') {
      quoted = !quoted;
      c = ' ';
    } else if (quoted) {
      c = ' ';
    }
  }
  if (outside.find("LINE") != std::string::npos) return LineKind::Line;
  if (outside.find("PIXON") != std::string::npos) return LineKind::Dot;
  if (outside.find("PICT") != std::string::npos) return LineKind::Note;
  if (outside.find("ARC") != std::string::npos) return LineKind::Arc;
  return LineKind::None;
}

bool ParseInt16(const std::string& text, int16_t& value) {
  bool negative = !text.empty() && text[0] == '-';
  std::size_t i = !text.empty() && (text[0] == '+' || negative) ? 1 : 0;
  if (i == text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 32768) return false;
  }
  if (negative) v = -v;
  if (v > INT16_MAX) return false;
  value = static_cast<int16_t>(v);
  return true;
}

bool ParseDecimal(const std::string& text, double& value) {
  // Sign, digits with an optional point and fraction, optional exponent;
  // nothing else (no hexadecimal, no infinities).
  std::size_t i = 0, n = text.size();
  auto digits = [&] {
    std::size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t start = n > 0 && text[0] == '+' ? 1 : 0;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < n && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != n) return false;
  double v = 0.0;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + n, v);
  if (ec != std::errc() || end != text.data() + n) return false;
  value = v;
  return true;
}

bool ReadHashNumber(const std::string& line, std::size_t& pos, int16_t& value) {
  std::size_t hash = line.find('#', pos);
  if (hash == std::string::npos) return false;
  std::size_t blank = line.find(' ', hash);
  if (blank == std::string::npos) return false;
  if (!ParseInt16(line.substr(hash + 1, blank - hash - 1), value)) value = 0;
  pos = blank;
  return true;
}

bool ReadRealToken(const std::string& line, std::size_t& pos, double& value) {
  std::size_t first = line.find_first_not_of(' ', pos);
  if (first == std::string::npos) return false;
  std::size_t blank = line.find(' ', first);
  if (blank == std::string::npos) return false;
  if (!ParseDecimal(line.substr(first, blank - first), value)) value = 0.0;
  pos = blank;
  return true;
}

bool ReadQuotedText(const std::string& line, std::size_t& pos, std::string& text) {
  std::size_t open = line.find('"', pos);
  if (open == std::string::npos) return false;
  std::size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return false;
  text = CutText(line.substr(open + 1, close - open - 1));
  pos = close;
  return true;
}

bool ReadNoteSize(const std::string& line, std::size_t pos, int16_t& size) {
  if (pos + 2 >= line.size()) return false;
  char c = line[pos + 2];
  size = static_cast<int16_t>(c >= '0' && c <= '9' ? c - '0' : 0);
  return true;
}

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

bool ReadLineObject(Program& p, const std::string& line, bool& refused) {
  std::size_t pos = 0;
  int16_t v[4];
  for (auto& x : v)
    if (!ReadHashNumber(line, pos, x)) return false;
  p.store.CurLine->Data = {{v[0], v[1]}, {v[2], v[3]}};
  AppendRead(p, p.store.CurLine, refused);
  return true;
}

bool ReadDotObject(Program& p, const std::string& line, bool& refused) {
  std::size_t pos = 0;
  int16_t x = 0, y = 0;
  if (!ReadHashNumber(line, pos, x) || !ReadHashNumber(line, pos, y)) return false;
  p.store.CurDot->Data = {{x, y}};
  AppendRead(p, p.store.CurDot, refused);
  return true;
}

bool ReadNoteObject(Program& p, const std::string& line, bool& refused) {
  std::size_t pos = 0;
  int16_t x = 0, y = 0, size = 0;
  std::string text;
  if (!ReadHashNumber(line, pos, x) || !ReadHashNumber(line, pos, y) ||
      !ReadQuotedText(line, pos, text) || !ReadNoteSize(line, pos, size))
    return false;
  p.store.CurNote->Data = {{x, y}, size, std::move(text)};
  AppendRead(p, p.store.CurNote, refused);
  return true;
}

bool ReadArcObject(Program& p, const std::string& line, bool& refused) {
  std::size_t pos = 0;
  int16_t x = 0, y = 0, r = 0;
  double a = 0.0, b = 0.0;
  if (!ReadHashNumber(line, pos, x) || !ReadHashNumber(line, pos, y) ||
      !ReadHashNumber(line, pos, r) || !ReadRealToken(line, pos, a) || !ReadRealToken(line, pos, b))
    return false;
  p.store.CurArc->Data = {{x, y}, r, a, b};
  AppendRead(p, p.store.CurArc, refused);
  return true;
}

}  // namespace

// Objects outside the drawable area are kept as read (docs/FIDELITY.md,
// "outside objects").
void ReadDrawing(Program& p, std::istream& in) {
  Store& s = p.store;
  s.CurLine = FindSentinel(s.LineList);
  s.CurDot = FindSentinel(s.DotList);
  s.CurNote = FindSentinel(s.NoteList);
  s.CurArc = FindSentinel(s.ArcList);
  LineReader reader{in.rdbuf(), false};
  std::string line;
  bool refused = false;
  while (ReadFileLine(reader, line)) {
    // Nothing is freed while reading: once the heap refused an object it
    // refuses every later one, and "Memory FULL !!" already shows. The
    // rest of the file is read without asking again and drawing the same
    // message once per line.
    if (refused) continue;
    switch (FindKeyword(line)) {
      case LineKind::Line: ReadLineObject(p, line, refused); break;
      case LineKind::Dot: ReadDotObject(p, line, refused); break;
      case LineKind::Note: ReadNoteObject(p, line, refused); break;
      case LineKind::Arc: ReadArcObject(p, line, refused); break;
      case LineKind::None: break;
    }
  }
}

void GetCommand(Program& p) {
  BeginCommand(p, MenuAction::Get);
  PromptInput(p, "Get File Name? ", p.FileName);
  std::string answer;
  auto in = p.FileName.empty() ? nullptr : OpenForReading(p.FileName);
  if (!in) {
    SetMessage(p, "File Not Found");
  } else {
    if (!DrawingEmpty(p))
      PromptInput(p, "Ok to clear memory? ", answer);
    else
      answer = "Y";
    if (!IsYes(answer)) {
      ClearMessage(p);
    } else {
      SetMessage(p, "Reading " + p.FileName);
      ClearDrawing(p);
      // Nothing to undo (docs/FIDELITY.md, "no undo of Erase and Get").
      p.LastCommand = 0;
      ReadDrawing(p, *in);
      RedrawAll(p);
      in.reset();
      if (MemoryOk(p)) SetMessage(p, "File " + p.FileName + " loaded.");
    }
  }
  EndCommand(p, MenuAction::Get);
}

}  // namespace plotix
