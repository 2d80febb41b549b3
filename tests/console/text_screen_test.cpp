// The text screen: a child on a pseudo-terminal of its own, its output in the
// 80 x 25 grid, PC keys as terminal input, the end status, the drawing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <vterm.h>

#include "device/font8x8.h"
#include "console/text_screen.h"
#include "support/harness.h"

namespace plotix {
namespace {

using Clock = std::chrono::steady_clock;

// Pumps until the child ended (a guard of 20 s against a hang, not a timing).
bool RunToEnd(TextScreen& s) {
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (!TextScreenFinished(s) && Clock::now() < end) TextScreenPump(s, 50);
  return TextScreenFinished(s);
}

// Pumps until a row holds `text` exactly.
bool WaitForLine(TextScreen& s, const std::string& text) {
  const auto end = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    for (const auto& line : TextScreenLines(s))
      if (line == text) return true;
    if (Clock::now() >= end || TextScreenFinished(s)) return false;
    TextScreenPump(s, 50);
  }
}

// Pumps until the shell's prompt ("$ " or "# ") stands on the cursor's row.
bool WaitForPrompt(TextScreen& s) {
  const auto end = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    int row = 0, col = 0;
    bool visible = false;
    TextScreenCursor(s, row, col, visible);
    const std::string line = TextScreenLines(s)[static_cast<std::size_t>(row)];
    if (line == "$" || line == "#") return true;
    if (Clock::now() >= end || TextScreenFinished(s)) return false;
    TextScreenPump(s, 50);
  }
}

int StartShell(TextScreen& s, const std::string& command) { return TextScreenStart(s, "/bin/sh", {"-c", command}); }

void TypeText(TextScreen& s, const std::string& text) {
  for (unsigned char c : text) TextScreenKey(s, {c});
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

TEST(TextScreen, PrintedLinesAppearInTheGridAndTheCursorFollows) {
  TextScreen s;
  ASSERT_EQ(StartShell(s, "printf 'one\\ntwo\\n\\033[33;1mthree'"), 0);
  ASSERT_TRUE(RunToEnd(s));
  const auto lines = TextScreenLines(s);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two");  // LF moved to the line start (the terminal's ONLCR)
  EXPECT_EQ(lines[2], "three");
  int row = 0, col = 0;
  bool visible = false;
  TextScreenCursor(s, row, col, visible);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 5);
  EXPECT_TRUE(visible);
  EXPECT_EQ(TextScreenStatus(s), 0);
}

TEST(TextScreen, KeysReachAnInteractiveShell) {
  TextScreen s;
  ASSERT_EQ(TextScreenStart(s, "/bin/sh", {}), 0);
  ASSERT_TRUE(WaitForPrompt(s));
  TypeText(s, "echo hi");
  TextScreenKey(s, {13});
  ASSERT_TRUE(WaitForLine(s, "hi")) << Joined(TextScreenLines(s));
  TypeText(s, "exitx");
  TextScreenKey(s, {8});  // Backspace takes the x back
  TextScreenKey(s, {13});
  ASSERT_TRUE(RunToEnd(s)) << Joined(TextScreenLines(s));
  EXPECT_EQ(TextScreenStatus(s), 0);
}

TEST(TextScreen, PcKeysBecomeTerminalInput) {
  struct Case {
    std::vector<int> key;
    std::string bytes;  // as od prints them
  } cases[] = {
      {{'a'}, " 61"},
      {{13}, " 0d"},
      {{8}, " 7f"},
      {{9}, " 09"},
      {{27}, " 1b"},
      {{3}, " 03"},
      {{0, 72}, " 1b 5b 41"},
      {{0, 80}, " 1b 5b 42"},
      {{0, 77}, " 1b 5b 43"},
      {{0, 75}, " 1b 5b 44"},
      {{0, 59}, " 1b 4f 50"},
      {{0, 83}, " 1b 5b 33 7e"},
      {{0xE9}, " c3 a9"},  // Latin-1 é as UTF-8
      // the calculator's own characters as the UTF-8 typed for them: π, ▒, x̄
      {{135}, " cf 80"},
      {{127}, " e2 96 92"},
      {{129}, " 78 cc 84"},
  };
  for (const auto& c : cases) {
    TextScreen s;
    const int n = static_cast<int>((c.bytes.size()) / 3);
    // Raw mode: every byte reaches the reader as it is, Ctrl-C included.
    ASSERT_EQ(StartShell(s, "stty raw -echo; printf 'ready\\r\\n'; dd bs=1 count=" + std::to_string(n) +
                                " 2>/dev/null | od -An -tx1 | tr -d '\\n'"),
              0);
    ASSERT_TRUE(WaitForLine(s, "ready"));
    TextScreenKey(s, c.key);
    ASSERT_TRUE(RunToEnd(s));
    EXPECT_EQ(TextScreenLines(s)[1], c.bytes) << c.bytes;
  }
}

TEST(TextScreen, EndStatusIsTheExitCodeOr128PlusTheSignal) {
  struct Case {
    std::string command;
    int status;
  } cases[] = {{"true", 0},
               {"exit 1", 1},
               {"exit 255", 255},
               {"kill -KILL $$", 128 + SIGKILL},
               {"kill -TERM $$", 128 + SIGTERM},
               {"kill -INT $$", 128 + SIGINT}};
  for (const auto& c : cases) {
    TextScreen s;
    ASSERT_EQ(StartShell(s, c.command), 0);
    ASSERT_TRUE(RunToEnd(s)) << c.command;
    EXPECT_EQ(TextScreenStatus(s), c.status) << c.command;
  }
}

TEST(TextScreen, GridStays80By25WhateverTheChildPrints) {
  TextScreen s;
  ASSERT_EQ(StartShell(s, "seq 1 5000; printf '%0200d' 0; printf '\\033[8;50;132t\\033[?3h'"), 0);
  ASSERT_TRUE(RunToEnd(s));
  int rows = 0, cols = 0;
  vterm_get_size(s.vt, &rows, &cols);
  EXPECT_EQ(rows, 25);
  EXPECT_EQ(cols, 80);
  const auto lines = TextScreenLines(s);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[21], "5000");
  EXPECT_EQ(lines[0], "4979");
  EXPECT_EQ(lines[22], std::string(80, '0'));  // a long line wraps at column 80
  EXPECT_EQ(lines[24], std::string(40, '0'));
}

// The editor's state that must not reach a child: ignored and blocked
// signals, a descriptor without close-on-exec.
struct EditorLikeState {
  EditorLikeState() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ign, &oldInt);
    sigaction(SIGPIPE, &ign, &oldPipe);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, &oldMask);
    stray = open("/dev/null", O_RDONLY);
  }
  ~EditorLikeState() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    close(stray);
  }
  struct sigaction oldInt {
  }, oldPipe{};
  sigset_t oldMask{};
  int stray = -1;
};

TEST(TextScreen, ChildLeadsItsOwnSessionOnTheTerminal) {
  const std::string dir = test::MakeScratchDir();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  TextScreen s;
  const std::string arg = "take plotix.ini, send -my \"pic\"; $HOME 'x' `id` \t\xe9";
  {
    EditorLikeState state;
    ASSERT_EQ(
        TextScreenStart(
            s, "/bin/sh",
            {"-c",
             "printf %s \"$1\" >arg.txt; echo $# >count.txt; "
             "set -- $(cut -d' ' -f6,8 /proc/$$/stat); [ \"$1\" = $$ ] && [ \"$2\" = \"$1\" ] && echo yes >leader.txt; "
             "stty size >size.txt; echo \"$TERM\" >term.txt; ls /proc/$$/fd | tr '\\n' ' ' >fds.txt",
             "sh", arg}),
        0);
  }
  ASSERT_TRUE(RunToEnd(s));
  EXPECT_EQ(TextScreenStatus(s), 0) << Joined(TextScreenLines(s));
  EXPECT_EQ(test::ReadFile(dir + "/arg.txt"), arg);  // one argument, bytes as given, in this directory
  EXPECT_EQ(test::ReadFile(dir + "/count.txt"), "1\n");
  EXPECT_EQ(test::ReadFile(dir + "/leader.txt"), "yes\n");  // of its session and the terminal's foreground group
  EXPECT_EQ(test::ReadFile(dir + "/size.txt"), "25 80\n");
  EXPECT_EQ(test::ReadFile(dir + "/term.txt"), "xterm\n");
  EXPECT_EQ(test::ReadFile(dir + "/fds.txt"), "0 1 2 ");
}

TEST(TextScreen, ChildStartsWithDefaultSignalsNoneBlocked) {
  TextScreen s;
  {
    EditorLikeState state;
    ASSERT_EQ(TextScreenStart(s, "/bin/sed", {"-n", "s/^Sig\\(Blk\\|Ign\\):[[:space:]]*//p", "/proc/self/status"}), 0);
  }
  ASSERT_TRUE(RunToEnd(s));
  const auto lines = TextScreenLines(s);
  ASSERT_EQ(lines[0].size(), 16u) << Joined(lines);
  EXPECT_EQ(std::stoull(lines[0], nullptr, 16), 0ull);  // blocked
  // Ignored: none of 1 to 31; the C library keeps its own two (32, 33) so.
  EXPECT_EQ(std::stoull(lines[1], nullptr, 16) & 0x7FFFFFFFull, 0ull) << lines[1];
}

TEST(TextScreen, FailedStartGivesTheErrorNumber) {
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/plain", "#!/bin/sh\n");
  chmod((dir + "/plain").c_str(), 0644);
  struct Case {
    std::string path;
    int err;
  } cases[] = {{dir + "/missing", ENOENT}, {"", ENOENT}, {dir + "/plain", EACCES}, {"sh", ENOENT}};
  for (const auto& c : cases) {
    TextScreen s;
    EXPECT_EQ(TextScreenStart(s, c.path, {"x"}), c.err) << c.path;  // "sh": no search on PATH
    EXPECT_TRUE(TextScreenFinished(s));
  }
}

TEST(TextScreen, HangUpEndsAChildThatWouldRunOn) {
  struct Case {
    std::string command;
    int status;
  } cases[] = {{"echo go; read x", 128 + SIGHUP},
               {"trap '' HUP; echo go; sleep 100", 128 + SIGTERM},
               {"trap '' HUP TERM; echo go; sleep 100", 128 + SIGKILL}};
  for (const auto& c : cases) {
    TextScreen s;
    ASSERT_EQ(StartShell(s, c.command), 0);
    ASSERT_TRUE(WaitForLine(s, "go"));
    TextScreenHangUp(s);
    EXPECT_TRUE(TextScreenFinished(s));
    EXPECT_EQ(TextScreenStatus(s), c.status) << c.command;
  }
}

// The pixels of cell (row, col) as a bit pattern per pixel row.
std::vector<uint8_t> CellBits(const std::vector<uint8_t>& pixels, int width, const TextPlacement& at, int row, int col,
                              uint8_t ink) {
  std::vector<uint8_t> bits;
  for (int y = 0; y < at.cellHeight; ++y) {
    uint8_t b = 0;
    for (int x = 0; x < 8; ++x) {
      const std::size_t i = static_cast<std::size_t>(at.y + row * at.cellHeight + y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(at.x + col * 8 + x);
      if (pixels[i] == ink) b = static_cast<uint8_t>(b | (0x80 >> x));
    }
    bits.push_back(b);
  }
  return bits;
}

TEST(TextScreen, DrawnWithTheBitmapFontRowsDoubledAndAnUnderlineCursor) {
  constexpr uint8_t Grey = 7, Red = 4, Blue = 1;  // the PC's colour numbers
  TextScreen s;
  // Red, then red reversed, then a colour of the 256 that is nearly blue.
  TextScreenWrite(s, "A\n\033[31mR\033[7mV\033[0m \033[38;5;19mB\033[0m");
  const uint8_t* a = BitmapGlyph('A');
  const uint8_t* r = BitmapGlyph('R');
  const uint8_t* v = BitmapGlyph('V');
  struct Case {
    int width, height;
    TextPlacement at;
  } cases[] = {
      {640, 480, {0, 40, 8, 16}}, {640, 200, {0, 0, 8, 8}}, {720, 348, {40, 74, 8, 8}}, {1024, 768, {192, 184, 8, 16}}};
  for (const auto& c : cases) {
    const TextPlacement at = PlaceTextScreen(c.width, c.height);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
    EXPECT_EQ(at.cellHeight, c.at.cellHeight);
    std::vector<uint8_t> pixels;
    RenderTextScreen(s, c.width, c.height, pixels);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.width * c.height));
    const int k = at.cellHeight / 8;
    std::vector<uint8_t> wantA, wantR, wantV, wantCursor;
    for (int y = 0; y < at.cellHeight; ++y) {
      wantA.push_back(a[y / k]);
      wantR.push_back(r[y / k]);
      wantV.push_back(static_cast<uint8_t>(~v[y / k]));  // reverse video: the ground in the ink colour
      wantCursor.push_back(y >= at.cellHeight - k ? 0xFF : 0x00);
    }
    EXPECT_EQ(CellBits(pixels, c.width, at, 0, 0, Grey), wantA);
    EXPECT_EQ(CellBits(pixels, c.width, at, 1, 0, Red), wantR);
    EXPECT_EQ(CellBits(pixels, c.width, at, 1, 1, Red), wantV);
    EXPECT_EQ(CellBits(pixels, c.width, at, 1, 4, Grey), wantCursor);
    EXPECT_NE(CellBits(pixels, c.width, at, 1, 3, Blue), std::vector<uint8_t>(at.cellHeight, 0));
    EXPECT_EQ(TextColourRgb(Red), 0xAA0000u);
  }
  TextScreenWrite(s, "\033[?25l");  // a hidden cursor is not drawn
  std::vector<uint8_t> pixels;
  RenderTextScreen(s, 640, 480, pixels);
  EXPECT_EQ(CellBits(pixels, 640, PlaceTextScreen(640, 480), 1, 4, Grey), std::vector<uint8_t>(16, 0));
}

}  // namespace
}  // namespace plotix
