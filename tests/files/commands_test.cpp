// The file commands end to end: the real executable, headless, driven by a
// replay script in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>

#include "state/heap.h"
#include "files/files.h"
#include "support/harness.h"
#include "support/script.h"

namespace plotix {
namespace {

using test::Erase;
using test::Messages;
using test::RunPlotix;
using test::RunResult;
using test::RunSetup;
using test::Typed;

// Stands in for both child programs. The tests read args.count and arg.txt, which it leaves in the
// scratch directory; the presence of args.count is their proof that a child started.
const std::string Recorder = test::ReadFile(PLOTIX_SOURCE_DIR "/tests/files/record-args.sh");
const std::string& Header = test::FileHeader;
// One object of each kind, in the order the writer puts them out: notes, lines, dots, arcs. The
// read-back test compares bytes, so another order or another number format here would break it.
const std::string Example = Header +
                            "PICT { #5 #5 } \"HP48SX\" 2 \\->GROB REPL\r\n"
                            "{ #0 #0 }{ #130 #62 } LINE\r\n"
                            "{ #10 #20 } PIXON\r\n"
                            "{ #65 #32 } #10 1.5708 3.1416 ARC\r\n"
                            "\\>>\r\n";

// A run whose transfer program and shell are the recording stand-in.
RunSetup WithRecorder(const std::string& script) {
  RunSetup setup;
  setup.script = script;
  setup.opt = "0\n./rec\n./rec\n\n";
  setup.files["rec"] = Recorder;
  setup.executables = {"rec"};
  return setup;
}

bool Shown(const RunResult& r, const std::string& text) { return test::Shown(r.trace, text); }

// The names would be split, expanded or taken for an option if a shell parsed them. Each must
// reach the child within a single argument and also be the literal name of the saved file.
TEST(Download, SendsTheSavedNameAsOneArgument) {
  for (const std::string name : {"pic.48", "my pic, 1; \"q\" 'x' $HOME", "-rf"}) {
    RunResult r = RunPlotix(WithRecorder("key d\nkey Enter\nkey s\n" + Typed(name) + "key t\nkey Enter\n"));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(Shown(r, "Save Complete")) << r.trace;
    EXPECT_TRUE(Shown(r, "Download Complete")) << r.trace;  // survived the child's Ctrl-C
    EXPECT_EQ(r.File("args.count"), "1") << name;
    EXPECT_EQ(r.File("arg.txt"), "take plotix.ini, send " + name);
    EXPECT_NE(r.File(name).find("PIXON"), std::string::npos);
  }
}

// "take plotix.ini, send " takes 22 characters, which leaves 126 - 22 = 104 for the name. The file
// exists under its full 120-character name, because the command looks for it before it starts
// anything.
TEST(Download, CommandTailIsCutTo126Characters) {
  const std::string name(120, 'n');
  RunSetup setup = WithRecorder("key t\n" + Typed(name));
  setup.files[name] = Example;
  RunResult r = RunPlotix(setup);
  EXPECT_EQ(r.File("arg.txt"), "take plotix.ini, send " + name.substr(0, 104));
}

// An empty name, a missing file and a directory are refused alike, before the child is started.
TEST(Download, NothingStartsWithoutASavedFile) {
  for (const std::string name : {"", "missing.48", "."}) {
    RunResult r = RunPlotix(WithRecorder("key t\n" + Typed(name)));
    EXPECT_TRUE(Shown(r, "File not found - save first")) << name << r.trace;
    EXPECT_FALSE(r.Has("args.count"));
  }
}

TEST(Download, MissingTransferProgramGivesDosErrorAndTheScreenBack) {
  // The same drawing with and without the failed download: once the lines
  // are blanked by an unlisted key, the screens are the same.
  const std::string draw = "key d\nkey Enter\nkey s\n" + Typed("p.48");
  RunSetup with;
  with.opt = "0\n/bin/sh\n./no-such-kermit\n\n";
  with.script = draw + "key t\nkey Enter\nkey x\n";
  RunResult a = RunPlotix(with);
  EXPECT_TRUE(Shown(a, "DOS ERROR - 2")) << a.trace;
  // Copying the setup keeps the options identical, so the failed download is the only difference
  // between the two runs.
  RunSetup without = with;
  without.script = draw + "key x\n";
  RunResult b = RunPlotix(without);
  test::PngImage sa, sb;
  ASSERT_TRUE(test::ReadPng(a.dir + "/shot.png", sa));
  ASSERT_TRUE(test::ReadPng(b.dir + "/shot.png", sb));
  EXPECT_EQ(sa.rgb, sb.rgb);
}

// The limit is inclusive: 8184 free bytes are refused and 8192, one step of 8 more, are enough.
// The commands are called directly because the heap must be filled to an exact level first.
TEST(ChildCommands, NeedEightKilobytesBeforeAnyPrompt) {
  // With less than 8192 bytes free neither command asks anything (an empty
  // script would end the run at the first prompt).
  struct Case {
    void (*command)(Program&);
    std::string commandLine;  // after the command
  } cases[] = {{To48Command, "To48"}, {ShellCommand, ""}};
  for (const auto& c : cases) {
    test::TestProgram t;
    Program& p = t.p();
    char filler = 0;
    // Books everything but 8184 bytes of the largest block. The heap only keeps accounts by
    // address, so the one-byte filler can stand for a booking of any size.
    const uint32_t booked = HeapLargestFree(p.heap) - 8184;
    ASSERT_TRUE(HeapBook(p.heap, &filler, booked));
    ASSERT_EQ(HeapLargestFree(p.heap), 8184u);
    c.command(p);
    EXPECT_EQ(p.texts.MessageText, "Not enough memory");
    EXPECT_EQ(p.texts.CommandText, c.commandLine);
    // Booking again under the same address replaces the first booking instead of adding to it, so
    // 8 bytes less booked makes 8184 + 8 = 8192 free.
    ASSERT_TRUE(HeapBook(p.heap, &filler, booked - 8));
    ASSERT_EQ(HeapLargestFree(p.heap), 8192u);
    // Enter alone is an empty answer, which gets past the prompt without starting a child in
    // either command.
    t.Script("key Enter\n");
    c.command(p);  // at 8192 the question comes
    EXPECT_NE(p.texts.MessageText, "Not enough memory");
  }
}

// The whole answer counts, not its first letter: "yes" does not start the shell.
TEST(Shell, OnlyYStartsItWithNoArgument) {
  struct Case {
    std::string answer;
    bool starts;
  } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"yes", false}, {"", false}};
  for (const auto& c : cases) {
    RunResult r = RunPlotix(WithRecorder("key o\n" + Typed(c.answer)));
    EXPECT_EQ(r.Has("args.count"), c.starts) << c.answer;
    EXPECT_EQ(Shown(r, "Welcome Back"), c.starts) << c.answer;
    if (!c.starts) continue;
    EXPECT_EQ(r.File("args.count"), "0");
    // Matching both lines in one string checks that the blank line stands directly above the hint.
    EXPECT_NE(r.trace.find("screen: \nscreen:     type EXIT to return to PLOTIX\n"), std::string::npos) << r.trace;
  }
}

TEST(SaveAndGet, FileReadBackIsSavedUnchanged) {
  RunSetup setup;
  setup.files["in.48"] = Example;
  // The Save prompt already offers the loaded name, so its five characters are erased before the
  // new one is typed.
  setup.script = "key g\n" + Typed("in.48") + "key s\n" + Erase(5) + Typed("out.48");
  RunResult r = RunPlotix(setup);
  EXPECT_TRUE(Shown(r, "File in.48 loaded.")) << r.trace;
  EXPECT_EQ(r.File("out.48"), Example);
}

// A directory cannot be opened for writing, while /dev/full opens normally and fails only when
// data is written, which separates the two save messages. Get reports a directory or an empty name
// as a missing file.
TEST(SaveAndGet, Failures) {
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"key s\n" + Typed("."), "Error Opening File ."},
      {"key s\n" + Typed("no/such/dir/x"), "Error Opening File no/such/dir/x"},
      {"key s\n" + Typed("/dev/full"), "Write Error!"},
      {"key g\n" + Typed("missing.48"), "File Not Found"},
      {"key g\n" + Typed(""), "File Not Found"},
      {"key g\n" + Typed("."), "File Not Found"},
  };
  for (const auto& c : cases) {
    RunSetup setup;
    setup.script = c.script;
    RunResult r = RunPlotix(setup);
    EXPECT_TRUE(Shown(r, c.message)) << c.script << r.trace;
  }
}

// The question comes after the file name, and only a single y or Y replaces the drawing. Saving
// afterwards shows which drawing is held: the file must equal one of the two exactly, so a mixture
// of both fails. Six erasures are enough for "dot.48" as well as the shorter "in.48".
TEST(SaveAndGet, ClearingQuestionKeepsOrReplacesTheDrawing) {
  struct Case {
    std::string answer;
    bool replaced;
  } cases[] = {{"y", true}, {"Y", true}, {"yes", false}, {"n", false}};
  const std::string dot = Header + "{ #1 #1 } PIXON\r\n\\>>\r\n";
  for (const auto& c : cases) {
    RunSetup setup;
    setup.files["in.48"] = Example;
    setup.files["dot.48"] = dot;
    setup.script = "key g\n" + Typed("in.48") + "key g\n" + Erase(5) + Typed("dot.48") + Typed(c.answer) + "key s\n" +
                   Erase(6) + Typed("out");
    RunResult r = RunPlotix(setup);
    EXPECT_EQ(r.File("out"), c.replaced ? dot : Example) << c.answer << r.trace;
  }
}

// plotix --render, run directly.
int Render(const std::string& dir, const std::string& args) {
  // Changing into the directory keeps the relative names in the scratch area. Messages go to
  // err.txt, replaced on every call, so that ExitCodes can count the lines of the latest run.
  std::string cmd = "cd '" + dir + "' && '" PLOTIX_EXE "' --render " + args + " >/dev/null 2>err.txt";
  int status = std::system(cmd.c_str());
  // A run ended by a signal gives -1, which matches no expected exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Render, DrawingToPng) {
  std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/pic.48", Example);
  // No header and no closing line: a bare object line is enough for the renderer.
  test::WriteFile(dir + "/dot.48", "{ #10 #20 } PIXON\n");
  ASSERT_EQ(Render(dir, "dot.48 dot.png"), 0);
  test::PngImage img;
  ASSERT_TRUE(test::ReadPng(dir + "/dot.png", img));
  ASSERT_EQ(img.width, 262);
  ASSERT_EQ(img.height, 128);
  // At the default scale a calculator dot is 2 x 2 pixels and the 131 x 64 screen becomes 262 x
  // 128. Dot (10, 20) therefore covers x 20 to 21 and y 40 to 41, and the loop requires all other
  // pixels to be 0.
  uint32_t lit = img.At(20, 40);
  EXPECT_NE(lit, 0u);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      ASSERT_EQ(img.At(x, y), (x / 2 == 10 && y / 2 == 20) ? lit : 0u) << x << "," << y;

  // Scale 3 makes each calculator dot 3 * 2 = 6 pixels wide. Dot (10, 20) fills x 60 to 65 and y
  // 120 to 125, so (62, 122) lies inside it; (783, 375) lies likewise in dot (130, 62).
  ASSERT_EQ(Render(dir, "pic.48 big.png --scale 3"), 0);
  ASSERT_TRUE(test::ReadPng(dir + "/big.png", img));
  EXPECT_EQ(img.width, 786);
  EXPECT_EQ(img.height, 384);
  EXPECT_EQ(img.At(62, 122), lit);   // the dot (10, 20)
  EXPECT_EQ(img.At(783, 375), lit);  // the line's end (130, 62)
  EXPECT_EQ(img.At(3 * 2 * 100 + 1, 3 * 2 * 10 + 1), 0u);
}

// 2 means the input could not be read, 64 a wrong command line and 1 an output that could not be
// written. Scales 0 and 17 fall outside the accepted range, and each failure prints exactly one
// line.
TEST(Render, ExitCodes) {
  std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/pic.48", Example);
  struct Case {
    std::string args;
    int code;
  } cases[] = {
      {"missing.48 out.png", 2},
      {". out.png", 2},
      {"pic.48", 64},
      {"pic.48 out.png --scale 0", 64},
      {"pic.48 out.png --scale x", 64},
      {"pic.48 out.png --scale 17", 64},
      {"pic.48 out.png --zoom 2", 64},
      {"pic.48 no/such/dir/out.png", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Render(dir, c.args), c.code) << c.args;
    std::string err = test::ReadFile(dir + "/err.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << err;
  }
}

}  // namespace
}  // namespace plotix
