// Notes as the calculator reads them, end to end in the real executable:
// Get decodes the transfer's backslash sequences and drops what the Note
// prompt refuses, and what is re-saved reads on the calculator as shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "device/calc_font.h"
#include "files/grob.h"
#include "support/harness.h"
#include "support/script.h"

namespace plotix {
namespace {

using test::Erase;
using test::RunPlotix;
using test::RunSetup;
using test::Typed;

const std::string& Header = test::FileHeader;
const std::string& End = test::FileEnd;
const std::string& Quit = test::QuitYes;

std::string Note(int y, const std::string& text) {
  return "PICT { #2 #" + std::to_string(y) + " } \"" + text + "\" 2 \\->GROB REPL\r\n";
}

// The GROB file --grob writes for a drawing file's text.
std::string Grob(const std::string& drawing) {
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/pic.48", drawing);
  const std::string cmd = "cd '" + dir + "' && '" PLOTIX_EXE "' --grob pic.48 pic.grob >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << drawing;
  return test::ReadFile(dir + "/pic.grob");
}

struct Case {
  std::string file;   // the quoted text in the file
  std::string shown;  // the note's text after Get
};
const Case Cases[] = {
    {"a\\<<b\\>>",
     "a\xab"
     "b\xbb"},                                 // the program delimiters as characters
    {"\\GS x\\->y \\pi", "\x85 x\x8dy \x87"},  // the calculator's own characters
    {"\\065\\176C \xb0",
     "A\xb0"
     "C \xb0"},            // \ddd, and a raw byte as it is
    {"\\\\GS", "GS"},      // the calculator reads \GS: the backslash goes
    {"x\\034y", "xy"},     // a quote would end the string early
    {"\\q\\300", "q300"},  // unknown sequences keep their backslash: it goes
};

TEST(CalcText, GetReadsNotesAsTheCalculatorDoesAndReSavesThem) {
  std::string in = Header, decoded = Header;
  for (std::size_t i = 0; i < std::size(Cases); ++i) {
    in += Note(static_cast<int>(10 * i), Cases[i].file);
    decoded += Note(static_cast<int>(10 * i), Cases[i].shown);
  }
  in += End;
  decoded += End;
  RunSetup s;
  s.files["in.48"] = in;
  s.script = "key g\n" + Typed("in.48") + "key s\n" + Erase(5) + Typed("out.48") + Quit;
  auto r = RunPlotix(s);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The re-saved file holds the characters themselves and no backslash in a
  // note, so the calculator's decoding leaves it as it is.
  const std::string out = r.File("out.48");
  EXPECT_EQ(out, decoded) << testing::PrintToString(out);
  // One message names the first note that lost characters and what went.
  EXPECT_TRUE(test::Shown(r.trace, "File in.48 loaded.")) << r.trace;
  EXPECT_TRUE(test::Shown(r.trace, "Note GS And 2 More Lost \\ \"")) << r.trace;
  // The calculator view and the GROB show the decoded characters: the file
  // as read and the re-saved one give the same picture, which differs from
  // the literal text's.
  const std::string grob = Grob(in);
  EXPECT_EQ(grob, Grob(out));
  EXPECT_NE(grob, Grob(Header + Note(10, "\x80\x80\x80\x80\x80") + End));
  GrobBitmap b;
  ASSERT_TRUE(ReadGrobFileText(grob, b));
  GrobBitmap sigma;
  ASSERT_TRUE(ReadGrobFileText(Grob(Header + Note(10, "\x85") + End), sigma));
  for (int y = 10; y < 18; ++y)
    for (int x = 2; x < 8; ++x) EXPECT_EQ(b.At(x, y), sigma.At(x, y)) << x << "," << y;
}

TEST(CalcText, NotesWithoutBackslashesLoadAsBefore) {
  RunSetup s;
  s.files["in.48"] = Header + Note(5, "plain \xb0 text") + End;
  s.script = "key g\n" + Typed("in.48") + "key s\n" + Erase(5) + Typed("out.48") + Quit;
  auto r = RunPlotix(s);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.File("out.48"), s.files["in.48"]);
  EXPECT_TRUE(test::Shown(r.trace, "File in.48 loaded.")) << r.trace;
  for (const std::string& m : test::Messages(r.trace)) EXPECT_EQ(m.find(" Lost "), std::string::npos) << m;
}

// A character typed at the Note prompt, through the saved byte, to the
// calculator view and the GROB: the glyph of its calculator code.
TEST(CalcText, TypedCharactersArriveAsTheirCalculatorCodes) {
  struct TypedCase {
    const char* typed;
    unsigned char code;
  } cases[] = {
      {"π", 135}, {"Σ", 133}, {"→", 141}, {"∠", 128},      {"≤", 137}, {"θ", 149},       {"∞", 159},
      {"▒", 127}, {"∑", 133}, {"∆", 155}, {"\u2126", 157}, {"μ", 181}, {"x\u0304", 129},  // look-alikes
      {"é", 233}, {"«", 171}, {"€", '?'}, {"\u0085", '?'},
  };
  const std::string dir = test::MakeScratchDir();
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.typed);
    RunSetup s;
    // Add Note at the cursor's start (66, 33), in size 2.
    s.script =
        "key n\nkey Enter\n" + Typed(c.typed) + "key Backspace\n" + Typed("2") + "key s\n" + Typed("out.48") + Quit;
    auto r = RunPlotix(s);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string note =
        "PICT { #66 #33 } \"" + std::string(1, static_cast<char>(c.code)) + "\" 2 \\->GROB REPL\r\n";
    ASSERT_EQ(r.File("out.48"), Header + note + End);
    // The calculator view (rendered) and the GROB light the glyph of the
    // code, which is no box.
    test::WriteFile(dir + "/out.48", r.File("out.48"));
    const std::string cmd = "cd '" + dir +
                            "' && '" PLOTIX_EXE "' --grob out.48 out.grob && '" PLOTIX_EXE
                            "' --render out.48 out.png --calculator --scale 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    GrobBitmap grob;
    ASSERT_TRUE(ReadGrobFileText(test::ReadFile(dir + "/out.grob"), grob));
    test::PngImage view;
    ASSERT_TRUE(test::ReadPng(dir + "/out.png", view));
    const CalcGlyph& g = CalcFontGlyph(2, c.code);
    const CalcGlyph& box = CalcFontGlyph(2, 1);
    EXPECT_NE(g.rows, box.rows);
    int lit = 0;
    for (int y = 0; y < GrobHeight; ++y)
      for (int x = 0; x < GrobWidth; ++x) {
        const bool want = CalcGlyphLit(g, x - 66, y - 33);
        lit += want;
        ASSERT_EQ(grob.At(x, y), want) << x << "," << y;
        ASSERT_EQ(view.At(2 * x, 2 * y) != 0, want) << x << "," << y;
      }
    EXPECT_GT(lit, 3);
  }
}

}  // namespace
}  // namespace plotix
