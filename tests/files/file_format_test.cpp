// The drawing file: the bytes written for the lists, the objects read back
// from lines, and round trips of what the editor can make.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>

#include "state/heap.h"
#include "drawing/append.h"
#include "state/store.h"
#include "files/files.h"
#include "host/host.h"
#include "state/program.h"

namespace plotix {
namespace {

// The blank before the line end belongs to the expected bytes. The doubled backslash is one
// character in the file, so the text is 57 characters plus CR LF, a length that SaveBytes checks.
const std::string Header = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n";
const std::string End = "\\>>\r\n";

// A program with the lists made, as start-up leaves them, without a screen.
struct Drawing {
  // Must stay declared before p: members are built in this order and p is constructed from a
  // reference to host.
  Host host;
  Program p{host};
  Drawing() {
    HeapSetReserve(p.heap, HeapReserveSize);
    // Describe follows n->Next without testing the list heads for null, so the lists have to exist
    // before anything is compared.
    InitLists(p);
  }
  // Does not clear the lists first, so a test can append objects or call this twice on one Drawing
  // and see the results add up.
  void Read(const std::string& bytes) {
    std::istringstream in(bytes);
    ReadDrawing(p, in);
  }
};

// The lists as text, one object a line, kinds in file order.
std::vector<std::string> Describe(const Program& p) {
  std::vector<std::string> out;
  // A stream prints six significant digits and drops trailing zeros, so 1.5708 stays "1.5708" and
  // 1e1 becomes "10"; std::to_string would give "1.570800".
  auto num = [](double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  };
  // The last node of a list has a null Next and is not reported as an object. An empty list is
  // that node alone and adds nothing to the result.
  for (const NoteNode* n = p.store.NoteList; n->Next; n = n->Next)
    out.push_back("note " + std::to_string(n->Data.Pos.x) + " " + std::to_string(n->Data.Pos.y) + " " +
                  std::to_string(n->Data.Size) + " [" + n->Data.Text + "]");
  for (const LineNode* n = p.store.LineList; n->Next; n = n->Next)
    out.push_back("line " + std::to_string(n->Data.P1.x) + " " + std::to_string(n->Data.P1.y) + " " +
                  std::to_string(n->Data.P2.x) + " " + std::to_string(n->Data.P2.y));
  for (const DotNode* n = p.store.DotList; n->Next; n = n->Next)
    out.push_back("dot " + std::to_string(n->Data.Pos.x) + " " + std::to_string(n->Data.Pos.y));
  for (const ArcNode* n = p.store.ArcList; n->Next; n = n->Next)
    out.push_back("arc " + std::to_string(n->Data.Centre.x) + " " + std::to_string(n->Data.Centre.y) + " " +
                  std::to_string(n->Data.Radius) + " " + num(n->Data.StartAngle) + " " + num(n->Data.EndAngle));
  return out;
}

TEST(SaveBytes, Drawings) {
  struct Case {
    const char* what;
    std::function<void(Program&)> build;
    std::string body;  // between the header and the end line
  } cases[] = {
      {"empty", [](Program&) {}, ""},
      {"the four kinds, drawn in reverse order",
       [](Program& p) {
         AppendArc(p, {{65, 32}, 10, std::numbers::pi / 2, std::numbers::pi});
         AppendDot(p, {10, 20});
         AppendLine(p, {{0, 0}, {130, 62}});
         AppendNote(p, {{5, 5}, 2, "HP48SX"});
       },
       "PICT { #5 #5 } \"HP48SX\" 2 \\->GROB REPL\r\n"
       "{ #0 #0 }{ #130 #62 } LINE\r\n"
       "{ #10 #20 } PIXON\r\n"
       "{ #65 #32 } #10 1.5708 3.1416 ARC\r\n"},
      {"negative coordinates, list order kept",
       [](Program& p) {
         // The line is appended after both dots yet expected before them, while the dots keep
         // their own order: kinds are grouped, and order holds only within a kind.
         AppendDot(p, {-5, -32768});
         AppendDot(p, {130, 62});
         AppendLine(p, {{-1, 0}, {0, -1}});
       },
       "{ #-1 #0 }{ #0 #-1 } LINE\r\n{ #-5 #-32768 } PIXON\r\n{ #130 #62 } PIXON\r\n"},
      {"angles",
       [](Program& p) {
         AppendArc(p, {{1, 2}, 3, 0.0, 2 * std::numbers::pi});
         // 6.283185 and the exact 2 pi of the case before both come out as 6.2832, since angles
         // carry four decimals.
         AppendArc(p, {{1, 2}, -3, -1.5, 6.283185});
         AppendArc(p, {{0, 0}, 0, 0.00005, -123.456789});
       },
       "{ #1 #2 } #3 0.0000 6.2832 ARC\r\n{ #1 #2 } #-3 -1.5000 6.2832 ARC\r\n"
       "{ #0 #0 } #0 0.0001 -123.4568 ARC\r\n"},
      {"note texts as stored",
       [](Program& p) {
         AppendNote(p, {{0, 0}, 1, ""});
         // The inner quotes and the byte 0xE9 are expected in the file unescaped, exactly as the
         // note holds them.
         AppendNote(p, {{1, 2}, 3, "lower \"q\" \xe9"});
       },
       "PICT { #0 #0 } \"\" 1 \\->GROB REPL\r\nPICT { #1 #2 } \"lower \"q\" \xe9\" 3 \\->GROB REPL\r\n"},
  };
  for (const auto& c : cases) {
    Drawing d;
    c.build(d.p);
    EXPECT_EQ(DrawingFileText(d.p), Header + c.body + End) << c.what;
    // Checked after the file text has been made: each current pointer must then stand on the end
    // node of its list.
    const Store& s = d.p.store;
    EXPECT_EQ(s.CurNote->Next, nullptr);
    EXPECT_EQ(s.CurLine->Next, nullptr);
    EXPECT_EQ(s.CurDot->Next, nullptr);
    EXPECT_EQ(s.CurArc->Next, nullptr);
  }
  EXPECT_EQ(Header.size(), 59u);  // 57 characters and CR LF
}

TEST(ReadLines, ObjectsFromLines) {
  struct Case {
    std::string line;
    std::vector<std::string> objects;
  } cases[] = {
      {"{ #0 #0 }{ #130 #62 } LINE", {"line 0 0 130 62"}},
      {"{ #10 #20 } PIXON", {"dot 10 20"}},
      {"PICT { #5 #5 } \"HP48SX\" 2 \\->GROB REPL", {"note 5 5 2 [HP48SX]"}},
      {"{ #65 #32 } #10 1.5708 3.1416 ARC", {"arc 65 32 10 1.5708 3.1416"}},
      {"PIXON #1 #2 ", {"dot 1 2"}},    // order of the words is free
      {"{ #1 #2} PIXON", {"dot 1 0"}},  // brace without a blank: 0
      {"{#1 #2 }{#3 #4 } LINE", {"line 1 2 3 4"}},
      {"{ #x #40000 } PIXON", {"dot 0 0"}},
      {"{ #1 #2 } #3 abc 1e1 ARC", {"arc 1 2 3 0 10"}},
      {"PICT { #1 #2 } \"LINE PIXON ARC\" 3 \\->GROB REPL", {"note 1 2 3 [LINE PIXON ARC]"}},
      {"PICT { #1 #2 } \"a\" x \\->GROB REPL", {"note 1 2 0 [a]"}},
      {"{ #1 #2 } pixon", {}},
      {"{ #1 } PIXON", {}},  // a field's marker is missing
      {"{ #1 #2 } #3 0.0000 1.0000ARC", {}},
      {"PICT { #1 #2 } \"open 1 \\->GROB REPL", {}},
      {"PICT { #1 #2 } \"a\" ", {}},
      {"%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD ", {}},
      {"\\>>", {}},
  };
  for (const auto& c : cases) {
    // A fresh drawing for each line, so that an object left by one case cannot hide a missing one
    // in the next.
    Drawing d;
    d.Read(c.line + "\r\n");
    EXPECT_EQ(Describe(d.p), c.objects) << c.line;
  }
}

TEST(ReadLines, LineEndsAndCtrlZ) {
  const std::string lines[] = {"{ #1 #2 } PIXON", "{ #3 #4 } PIXON", "{ #5 #6 } PIXON"};
  const std::vector<std::string> all = {"dot 1 2", "dot 3 4", "dot 5 6"};
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    Drawing d;
    // The last line gets no line end, so its dot appears only if the end of the stream also closes
    // a line.
    d.Read(lines[0] + eol + lines[1] + eol + lines[2]);
    EXPECT_EQ(Describe(d.p), all) << testing::PrintToString(eol);
  }
  Drawing d;
  // Ctrl-Z directly follows the second object on its line: that dot still counts, and the third
  // line is not read.
  d.Read(lines[0] + "\r\n" + lines[1] + "\x1a\r\n" + lines[2] + "\r\n");
  EXPECT_EQ(Describe(d.p), std::vector<std::string>(all.begin(), all.begin() + 2));
}

TEST(ReadLines, AppendsBehindWhatIsThereAndLeavesPointersAtSentinels) {
  Drawing d;
  AppendDot(d.p, {9, 9});
  d.Read("{ #1 #2 } PIXON\r\n");
  EXPECT_EQ(Describe(d.p), (std::vector<std::string>{"dot 9 9", "dot 1 2"}));
  EXPECT_EQ(d.p.store.CurDot->Next, nullptr);
  // No note was read, so the head of the note list is itself the end node.
  EXPECT_EQ(d.p.store.CurNote, d.p.store.NoteList);
}

TEST(ReadLines, MemoryFullDropsObjectsAndReadsOn) {
  Drawing d;
  // Only the address matters: the block is booked under it and released by it further down.
  char filler = 0;
  // 800 bytes free: two notes of 200 bytes, and then 400 are not enough.
  ASSERT_TRUE(HeapBook(d.p.heap, &filler, HeapLargestFree(d.p.heap) - 800));
  ASSERT_EQ(HeapLargestFree(d.p.heap), 800u);
  std::string file;
  // The x position numbers the notes, so the expected list shows which two of the four were kept.
  for (int i = 0; i < 4; ++i) file += "PICT { #" + std::to_string(i) + " #0 } \"n\" 1 x\r\n";
  // This dot comes after the notes that did not fit and is expected to be missing as well.
  file += "{ #7 #7 } PIXON\r\n";
  d.Read(file);
  EXPECT_EQ(Describe(d.p), (std::vector<std::string>{"note 0 0 1 [n]", "note 1 0 1 [n]"}));
  HeapRelease(d.p.heap, &filler);
  d.Read("{ #8 #8 } PIXON\r\n");  // the store is still sound
  EXPECT_EQ(Describe(d.p).back(), "dot 8 8");
}

TEST(RoundTrip, EverythingTheEditorMakesReadsBack) {
  Drawing a;
  Program& p = a.p;
  AppendNote(p, {{-32768, -32768}, 3, std::string(180, 'W')});
  // The keywords and coordinate marks inside the quotes must not turn this line into another kind
  // of object.
  AppendNote(p, {{130, 62}, 1, "LINE PIXON PICT ARC #1 #2 {}"});
  AppendNote(p, {{0, 0}, 2, ""});
  // Control and high bytes are kept, but the text has no CR, LF or Ctrl-Z: those would end the
  // line or the reading.
  AppendNote(p, {{4, 4}, 1, "\x01\x7f\xff tab\there"});
  AppendLine(p, {{32767, -1}, {0, 130}});
  AppendDot(p, {64, 31});
  AppendArc(p, {{65, 32}, 32767, -1.23456789, 7.654321});
  AppendArc(p, {{-65, 0}, -4, 0.0, 0.0});
  std::string bytes = DrawingFileText(p);
  Drawing b;
  b.Read(bytes);
  // Files are compared, not objects, because the first writing rounds the angles: -1.23456789
  // becomes -1.2346, which then writes back unchanged.
  EXPECT_EQ(DrawingFileText(b.p), bytes);
  auto objects = Describe(b.p);
  // An ASSERT, since the lines below index the vector and a shorter one would be read out of
  // range. Four notes, a line and a dot come first, so the arcs are objects 6 and 7.
  ASSERT_EQ(objects.size(), 8u);
  EXPECT_EQ(objects[0], "note -32768 -32768 3 [" + std::string(180, 'W') + "]");
  EXPECT_EQ(objects[6], "arc 65 32 32767 -1.2346 7.6543");
}

}  // namespace
}  // namespace plotix
