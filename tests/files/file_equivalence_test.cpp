// The reader and the writer against plain reference versions of themselves
// (a line copied whole and scanned with substr and find; the text built by
// concatenation and printf): the same lists, the same heap bookings and the
// same bytes, on a table of files and on random files and drawings.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "drawing/append.h"
#include "files/files.h"
#include "files/reader.h"
#include "host/host.h"
#include "state/heap.h"
#include "state/program.h"
#include "state/store.h"

namespace plotix {
namespace {

// ------------------------------------------------------------ the references

namespace reference {

constexpr std::size_t MaxLine = 1024;
constexpr std::size_t MaxQuoted = 180;

// The whole line up to CR, CR LF or LF (a Ctrl-Z or the end stops), then
// cut: every quoted text to its first 180 characters, the line to 1024.
bool ReadLine(std::streambuf& buf, bool& ended, std::string& line) {
  std::string whole;
  line.clear();
  if (ended) return false;
  bool any = false;
  for (;;) {
    int c = buf.sbumpc();
    if (c == std::char_traits<char>::eof() || c == 26) {
      ended = true;
      if (!any) return false;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      if (buf.sgetc() == '\n') buf.sbumpc();
      break;
    }
    whole.push_back(static_cast<char>(c));
  }
  bool quoted = false;
  std::size_t run = 0;
  for (char c : whole) {
    if (c == '"') {
      quoted = !quoted;
      run = 0;
    } else if (quoted && ++run > MaxQuoted) {
      continue;
    }
    if (line.size() < MaxLine) line.push_back(c);
  }
  return true;
}

int Keyword(const std::string& line) {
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
  if (outside.find("LINE") != std::string::npos) return 1;
  if (outside.find("PIXON") != std::string::npos) return 2;
  if (outside.find("PICT") != std::string::npos) return 3;
  if (outside.find("ARC") != std::string::npos) return 4;
  return 0;
}

// The conversions as they were, on copied strings: the reader's own
// functions, which the new scans bypass for plain numbers.
bool ParseInt16(const std::string& text, int16_t& value) { return plotix::ParseInt16(text, value); }
bool ParseDecimal(const std::string& text, double& value) { return plotix::ParseDecimal(text, value); }

int16_t Int16(const std::string& text) {
  int16_t v = 0;
  return ParseInt16(text, v) ? v : 0;
}

double Decimal(const std::string& text) {
  double v = 0;
  return ParseDecimal(text, v) ? v : 0;
}

bool Hash(const std::string& line, std::size_t& pos, int16_t& v) {
  std::size_t hash = line.find('#', pos);
  if (hash == std::string::npos) return false;
  std::size_t blank = line.find(' ', hash);
  if (blank == std::string::npos) return false;
  v = Int16(line.substr(hash + 1, blank - hash - 1));
  pos = blank;
  return true;
}

bool Real(const std::string& line, std::size_t& pos, double& v) {
  std::size_t first = line.find_first_not_of(' ', pos);
  if (first == std::string::npos) return false;
  std::size_t blank = line.find(' ', first);
  if (blank == std::string::npos) return false;
  v = Decimal(line.substr(first, blank - first));
  pos = blank;
  return true;
}

template <class Node>
void Append(Program& p, Node*& cur, bool& refused) {
  if (!MemoryOk(p)) {
    refused = true;
    return;
  }
  if (LinkFreshSentinel(p, cur)) cur = cur->Next;
}

void ReadLineInto(Program& p, const std::string& line, bool& refused) {
  Store& s = p.store;
  std::size_t pos = 0;
  int16_t v[4] = {};
  switch (Keyword(line)) {
    case 1:
      for (auto& x : v)
        if (!Hash(line, pos, x)) return;
      s.CurLine->Data.P1 = {v[0], v[1]};
      s.CurLine->Data.P2 = {v[2], v[3]};
      Append(p, s.CurLine, refused);
      break;
    case 2:
      if (!Hash(line, pos, v[0]) || !Hash(line, pos, v[1])) return;
      s.CurDot->Data.Pos = {v[0], v[1]};
      Append(p, s.CurDot, refused);
      break;
    case 3: {
      if (!Hash(line, pos, v[0]) || !Hash(line, pos, v[1])) return;
      std::size_t open = line.find('"', pos);
      if (open == std::string::npos) return;
      std::size_t close = line.find('"', open + 1);
      if (close == std::string::npos || close + 2 >= line.size()) return;
      char c = line[close + 2];
      s.CurNote->Data.Pos = {v[0], v[1]};
      s.CurNote->Data.Text = line.substr(open + 1, close - open - 1).substr(0, MaxQuoted);
      s.CurNote->Data.Size = static_cast<int16_t>(c >= '0' && c <= '9' ? c - '0' : 0);
      Append(p, s.CurNote, refused);
      break;
    }
    case 4: {
      double a = 0, b = 0;
      if (!Hash(line, pos, v[0]) || !Hash(line, pos, v[1]) || !Hash(line, pos, v[2]) || !Real(line, pos, a) ||
          !Real(line, pos, b))
        return;
      s.CurArc->Data.Centre = {v[0], v[1]};
      s.CurArc->Data.Radius = v[2];
      s.CurArc->Data.StartAngle = a;
      s.CurArc->Data.EndAngle = b;
      Append(p, s.CurArc, refused);
      break;
    }
    default: break;
  }
}

void ReadDrawing(Program& p, const std::string& bytes) {
  Store& s = p.store;
  s.CurLine = FindSentinel(s.LineList);
  s.CurDot = FindSentinel(s.DotList);
  s.CurNote = FindSentinel(s.NoteList);
  s.CurArc = FindSentinel(s.ArcList);
  std::stringbuf buf(bytes);
  bool ended = false, refused = false;
  std::string line;
  while (ReadLine(buf, ended, line))
    if (!refused) ReadLineInto(p, line, refused);
}

std::string Pair(CalcPoint c) { return "{ #" + std::to_string(c.x) + " #" + std::to_string(c.y) + " }"; }

std::string Angle(double a) {
  const int n = std::snprintf(nullptr, 0, "%5.4f", a);
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%5.4f", a);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string FileText(const Store& s) {
  std::string out = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n";
  for (const NoteNode* n = s.NoteList; n->Next; n = n->Next)
    out += "PICT " + Pair(n->Data.Pos) + " \"" + n->Data.Text + "\" " + std::to_string(n->Data.Size) +
           " \\->GROB REPL\r\n";
  for (const LineNode* n = s.LineList; n->Next; n = n->Next) out += Pair(n->Data.P1) + Pair(n->Data.P2) + " LINE\r\n";
  for (const DotNode* n = s.DotList; n->Next; n = n->Next) out += Pair(n->Data.Pos) + " PIXON\r\n";
  for (const ArcNode* n = s.ArcList; n->Next; n = n->Next)
    out += Pair(n->Data.Centre) + " #" + std::to_string(n->Data.Radius) + " " + Angle(n->Data.StartAngle) + " " +
           Angle(n->Data.EndAngle) + " ARC\r\n";
  return out + "\\>>\r\n";
}

}  // namespace reference

// ------------------------------------------------------------------ support

// A stream that hands out at most `step` bytes a read, so that lines cross
// the reader's blocks at every place.
struct TrickleBuf : std::stringbuf {
  std::streamsize step;
  TrickleBuf(const std::string& bytes, std::streamsize s) : std::stringbuf(bytes), step(s) {}
  std::streamsize xsgetn(char* out, std::streamsize n) override {
    return std::stringbuf::xsgetn(out, std::min(n, step));
  }
};

// A program with the lists made, as start-up leaves them, and `free` bytes
// left in the heap (all of it when 0).
struct Drawing {
  Host host;
  Program p{host};
  char filler = 0;
  explicit Drawing(uint32_t free = 0) {
    HeapSetReserve(p.heap, HeapReserveSize);
    InitLists(p);
    if (free) HeapBook(p.heap, &filler, HeapLargestFree(p.heap) - free);
  }
};

// The lists with every field exactly (angles as their bits), each node's
// heap booking, the free blocks, and the walk pointers.
std::string State(const Program& p) {
  std::ostringstream o;
  const Heap& h = p.heap;
  auto booking = [&](const void* n) {
    auto it = h.booked.find(n);
    return it == h.booked.end() ? std::string("unbooked")
                                : std::to_string(it->second.first) + "+" + std::to_string(it->second.second);
  };
  auto bits = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%a", v);
    return std::string(b);
  };
  const Store& s = p.store;
  for (const NoteNode* n = s.NoteList; n; n = n->Next)
    o << "note " << n->Data.Pos.x << " " << n->Data.Pos.y << " " << n->Data.Size << " [" << n->Data.Text << "] "
      << booking(n) << (n == s.CurNote ? " cur" : "") << "\n";
  for (const LineNode* n = s.LineList; n; n = n->Next)
    o << "line " << n->Data.P1.x << " " << n->Data.P1.y << " " << n->Data.P2.x << " " << n->Data.P2.y << " "
      << booking(n) << (n == s.CurLine ? " cur" : "") << "\n";
  for (const DotNode* n = s.DotList; n; n = n->Next)
    o << "dot " << n->Data.Pos.x << " " << n->Data.Pos.y << " " << booking(n) << (n == s.CurDot ? " cur" : "") << "\n";
  for (const ArcNode* n = s.ArcList; n; n = n->Next)
    o << "arc " << n->Data.Centre.x << " " << n->Data.Centre.y << " " << n->Data.Radius << " "
      << bits(n->Data.StartAngle) << " " << bits(n->Data.EndAngle) << " " << booking(n) << (n == s.CurArc ? " cur" : "")
      << "\n";
  o << "free";
  for (const auto& [offset, size] : h.freeBlocks) o << " " << offset << "+" << size;
  o << "\nbooked " << h.booked.size() << " message [" << p.texts.MessageText << "]\n";
  return o.str();
}

// Read `bytes` with the reference and with ReadDrawing (handed out in
// every block size given) and compare the outcomes.
void ExpectSameRead(const std::string& bytes, uint32_t free = 0,
                    std::initializer_list<std::streamsize> steps = {1 << 20}) {
  Drawing ref(free);
  reference::ReadDrawing(ref.p, bytes);
  const std::string want = State(ref.p);
  for (std::streamsize step : steps) {
    Drawing got(free);
    TrickleBuf buf(bytes, step);
    std::istream in(&buf);
    ReadDrawing(got.p, in);
    ASSERT_EQ(State(got.p), want) << "block of " << step << " bytes, file "
                                  << testing::PrintToString(bytes.substr(0, 300));
  }
}

const std::string Header = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n";

// ------------------------------------------------------------------- reading

TEST(ReaderEquivalence, TableOfFiles) {
  const std::string longText(2000, 'n');
  const std::string cases[] = {
      "",
      Header + "\\>>\r\n",
      Header +
          "PICT { #5 #5 } \"HP48SX\" 2 \\->GROB REPL\r\n{ #0 #0 }{ #130 #62 } LINE\r\n"
          "{ #10 #20 } PIXON\r\n{ #65 #32 } #10 1.5708 3.1416 ARC\r\n\\>>\r\n",
      // line ends of every kind, a CR before a lone LF, a last line without end
      "{ #1 #2 } PIXON\n{ #3 #4 } PIXON\r{ #5 #6 } PIXON\r\n\r\n\n\r{ #7 #8 } PIXON",
      "{ #1 #2 } PIXON\r\x1a{ #3 #4 } PIXON\r\n",
      "{ #1 #2 } PIX\x1aON\r\n",
      "\x1a{ #1 #2 } PIXON\r\n",
      // keywords in and out of quotes, lower case, in another order
      "\"LINE\" PIXON #1 #2 \r\nPICT \"PIXON\" { #1 #2 } \"a\" 1 \r\nARC PICT PIXON LINE #1 #2 #3 #4 \r\n"
      "pixon #1 #2 \r\n\"unclosed LINE #1 #2 #3 #4 \r\nLIN\"E\" #1 #2 #3 #4 \r\n",
      // numbers at and past the 16-bit range, signs, junk, missing blanks
      "{ #-32768 #32767 } PIXON\r\n{ #32768 #-32769 } PIXON\r\n{ #+7 #-0 } PIXON\r\n"
      "{ #0x10 #1e2 } PIXON\r\n{ # #-- } PIXON\r\n{ #1 #2} PIXON\r\n{ #1} PIXON\r\n",
      // angles of every form
      "{ #1 #2 } #3 1e308 -1e-308 ARC\r\n{ #1 #2 } #3 1e309 inf ARC\r\n{ #1 #2 } #3 nan 0x1p3 ARC\r\n"
      "{ #1 #2 } #3   .5   5. ARC\r\n{ #1 #2 } #3 +1.25E+2 -0.0 ARC\r\n{ #1 #2 } #3 1.0000ARC\r\n"
      "{ #1 #2 } #3 4.9e-324 2.5e-324 ARC\r\n{ #1 #2 } #3 1e-400 1.5}ARC \r\n",
      // notes: empty, quotes inside, size missing or odd, text of 180 and more
      "PICT { #1 #2 } \"\" 3 \\->GROB REPL\r\nPICT { #1 #2 } \"a\"b\" 1 \r\nPICT { #1 #2 } \"a\" \r\n"
      "PICT { #1 #2 } \"a\" x \r\nPICT { #1 #2 } \"" +
          std::string(180, 'w') +
          "\" 2 \r\n"
          "PICT { #1 #2 } \"" +
          std::string(181, 'w') + "\" 2 \r\n",
      // the long note of any length keeps its closing quote and size
      "PICT { #1 #2 } \"" + longText + "\" 3 \\->GROB REPL\r\n{ #9 #9 } PIXON\r\n",
      "PICT { #1 #2 } \"" + std::string(100000, 'q') + "\" 2 \\->GROB REPL\r\n",
      // a line past the bound outside quotes, and one that never ends
      std::string(1500, 'x') + " PIXON #1 #2 \r\n" + "#1 #2 " + std::string(1020, 'y') + "PIXON\r\n",
      "PIXON #1 #2 " + std::string(200000, 'z'),
      // control bytes and high bytes inside notes
      "PICT { #1 #2 } \"\x01\x7f\xff\t\x1b\" 1 \r\n",
  };
  for (const std::string& bytes : cases) ExpectSameRead(bytes, 0, {1, 2, 3, 7, 64, 1 << 20});
}

TEST(ReaderEquivalence, AtTheBoundsOfWhatIsKept) {
  for (std::size_t k = 175; k <= 185; ++k) {
    // Markers inside a quoted text, on either side of its 180th character.
    const std::string run(k, 'a');
    ExpectSameRead(
        "PIXON \"" + run + "#5 #6 #7 \" \r\nPIXON \"" + run + "#5 #6 \r\n" + "PICT #1 #2 \"" + run + "\" 3 \r\n", 0,
        {3, 1 << 20});
  }
  for (std::size_t length = 1018; length <= 1030; ++length) {
    // A keyword ending on either side of the line's 1024th character, behind
    // a quoted text that is cut, and behind one that is not.
    const std::string tail = "#1 #2 PIXON";
    ExpectSameRead("#1 #2 " + std::string(length - 11 - 6, 'y') + tail + "\r\n" + "\"" + std::string(3000, 'q') + "\"" +
                       std::string(length - 13 - 2, 'y') + tail + "\r\n" + "\"" + std::string(170, 'q') + "\"" +
                       std::string(length - 172 - 11, 'y') + tail + "\r\n",
                   0, {1, 1 << 20});
  }
}

TEST(ReaderEquivalence, FullHeapRefusesTheSameObjects) {
  std::string file = Header;
  for (int i = 0; i < 40; ++i)
    file += "PICT { #" + std::to_string(i) +
            " #1 } \"n\" 1 \r\n{ #1 #2 } #3 0.5 1.5 ARC\r\n"
            "{ #1 #2 } PIXON\r\n{ #1 #2 }{ #3 #4 } LINE\r\n";
  for (uint32_t free : {8u, 400u, 408u, 800u, 2000u, 6000u}) ExpectSameRead(file, free, {5, 1 << 20});
}

// Random files from the reader's own alphabet: markers, keywords, numbers,
// quotes, line ends and long runs.
std::string RandomFile(std::mt19937& rng) {
  static const char* const pieces[] = {
      "#",      " ",     "\"",     "{ ",
      " }",     "LINE",  "PIXON",  "PICT",
      "ARC",    "\r\n",  "\n",     "\r",
      "-",      "+",     ".",      "e",
      "E",      "0",     "1",      "7",
      "32767",  "32768", "-32768", "1.5708",
      "6.2832", "1e308", "x",      "\\->GROB REPL",
      "LIN",    "PIX",   "\x1a",   "\t",
      "\xe9",   "\x7f",  "1e-320", "99999999999999999999",
  };
  const std::size_t count = sizeof pieces / sizeof pieces[0];
  std::string out;
  const int n = static_cast<int>(rng() % 400);
  for (int i = 0; i < n; ++i) {
    const uint32_t r = static_cast<uint32_t>(rng() % 1000);
    if (r < 8) {
      // Runs that reach the bounds of a quoted text and of a line.
      const std::size_t lengths[] = {175 + rng() % 12, 1010 + rng() % 20, 150 + rng() % 1200};
      out += std::string(lengths[rng() % 3], static_cast<char>("aq #\""[rng() % 5]));
    } else if (r < 40) {
      out += static_cast<char>(rng() % 256);
    } else {
      out += pieces[rng() % count];
    }
  }
  return out;
}

TEST(ReaderEquivalence, RandomFiles) {
  std::mt19937 rng(20261222);
  for (int i = 0; i < 3000; ++i) {
    const std::string bytes = RandomFile(rng);
    const uint32_t free = i % 5 == 0 ? 400 + static_cast<uint32_t>(rng() % 3000) : 0;
    ExpectSameRead(bytes, free, {static_cast<std::streamsize>(1 + rng() % 100), 1 << 20});
    if (testing::Test::HasFatalFailure()) return;
  }
}

// ------------------------------------------------------------------- writing

double RandomAngle(std::mt19937_64& rng) {
  switch (rng() % 10) {
    case 0: {  // any bit pattern that is a finite double
      uint64_t bits = rng();
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return std::isfinite(v) ? v : -0.0;
    }
    case 1: return static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 32.0;  // exact ties
    case 2: return (static_cast<double>(rng() % 200000) + 0.5) / 10000.0 * (rng() % 2 ? 1 : -1);
    case 3: return std::ldexp(static_cast<double>(rng() % (1u << 30)), static_cast<int>(rng() % 2100) - 1075);
    case 4: {
      const double fixed[] = {0.0,      -0.0,           DBL_MAX,
                              -DBL_MAX, DBL_MIN,        4.9e-324,
                              1e15,     1e15 - 0.00005, 999999999999999.99995,
                              -0.00005, 0.00005,        2 * std::numbers::pi,
                              1e300};
      return fixed[rng() % (sizeof fixed / sizeof fixed[0])];
    }
    default: return std::uniform_real_distribution<double>(-20.0, 20.0)(rng);
  }
}

TEST(WriterEquivalence, RandomDrawings) {
  std::mt19937_64 rng(48);
  auto coord = [&] { return static_cast<int16_t>(static_cast<uint16_t>(rng())); };
  for (int round = 0; round < 300; ++round) {
    Drawing d;
    Program& p = d.p;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      switch (rng() % 4) {
        case 0: AppendDot(p, {{coord(), coord()}}); break;
        case 1: AppendLine(p, {{coord(), coord()}, {coord(), coord()}}); break;
        case 2: AppendArc(p, {{coord(), coord()}, coord(), RandomAngle(rng), RandomAngle(rng)}); break;
        default: {
          std::string text(rng() % 181, ' ');
          for (char& c : text) c = static_cast<char>(rng() % 256);
          AppendNote(p, {{coord(), coord()}, coord(), text});
        }
      }
    }
    const std::string want = reference::FileText(p.store);
    ASSERT_EQ(DrawingFileText(p), want) << "round " << round;
    EXPECT_EQ(p.store.CurArc->Next, nullptr);
    EXPECT_EQ(p.store.CurNote->Next, nullptr);
  }
}

TEST(WriterEquivalence, AnglesAsPrintfWritesThem) {
  std::mt19937_64 rng(7);
  Drawing d;
  std::vector<double> angles = {0.0,
                                -0.0,
                                -0.00004,
                                0.00005,
                                -0.00005,
                                0.03125,
                                0.09375,
                                -0.15625,
                                1.03125,
                                0.5,
                                6.283185,
                                -1.5,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                4.9e-324,
                                1e15,
                                -1e15,
                                1e15 - 0.5,
                                123456789.98765,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  for (int i = 0; i < 20000; ++i) angles.push_back(RandomAngle(rng));
  for (std::size_t i = 0; i + 1 < angles.size(); i += 2) AppendArc(d.p, {{1, 2}, 3, angles[i], angles[i + 1]});
  EXPECT_EQ(DrawingFileText(d.p), reference::FileText(d.p.store));
}

}  // namespace
}  // namespace plotix
