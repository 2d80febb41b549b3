// The guard in front of the terminal library: what it hands on for the
// forms that crashed the library, and for the ordinary output of programs.
#include <gtest/gtest.h>

#include "console/terminal_guard.h"
#include "console/text_screen.h"

namespace plotix {
namespace {

std::string Guarded(const std::string& bytes) {
  // A new guard for each call keeps parser state, such as a half-read sequence, from passing
  // between cases. The input goes in as one piece, so input split across calls is not tried here.
  TerminalGuard g;
  std::string out;
  GuardTerminalInput(g, bytes.data(), bytes.size(), out);
  return out;
}

TEST(TerminalGuard, HandsOnOnlyItsSafeLanguage) {
  // Colour arguments must be consumed together with their colour. In
  // 1;38;5;208;48;2;1;2;300;58;5;1;7 the 300 is clamped to 255, and 58;5;1 goes as a whole: were
  // only the 58 dropped, its 5 and 1 would be read as blink and bold. The 1 and the 7 outside the
  // colours remain, each in a sequence of its own.
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"many empty parameters: a reset, once per part", "\033[;;;;;;;;;;;;;;;;;;;;m",
       [] {
         std::string r;
         // Semicolons separate parameters, so 20 of them make 21 empty ones, each of which counts
         // as 0.
         for (int i = 0; i < 21; ++i) r += "\033[0m";
         return r;
       }()},
      {"colours with sub-parameters, one sequence each", "\033[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3mx",
       "\033[38;2;59;66;97m\033[48;2;36;40;59m\033[4mx"},
      {"the semicolon forms of the colours", "\033[1;38;5;208;48;2;1;2;300;58;5;1;7m",
       "\033[1m\033[38;5;208m\033[48;2;1;2;255m\033[7m"},
      {"a colour sequence cut short", "\033[38;5m", ""},
      {"repeat after malformed UTF-8: dropped", "\x81\xe1\x84\xbf\033[242b", "\xEF\xBF\xBD\xe1\x84\xbf"},
      {"a status request string", "\033P$qQ\a", ""},
      {"a title: dropped up to its end", "\033]0;title\aok\033]2;t\033\\!", "ok!"},
      {"a string ended by a new sequence", "\033]0;t\033[Ax", "\033[Ax"},
      {"counts and positions clamped", "\033[99999;7H\033[1000@", "\033[255;7H\033[255@"},
      {"too many parts for a position", "\033[1;2;3H", ""},
      {"private modes of the list alone", "\033[?1049;1000;25h\033[?69l", "\033[?1049h\033[?25h"},
      {"sequences with intermediates or other leaders", "\033[0$p\033[>c\033[ q\033[!p", ""},
      {"the status and position reports", "\033[6n\033[5n\033[1n", "\033[6n\033[5n"},
      {"escapes of the list, character sets", "\0337\0338\033(0q\033(B\033#8\033)A\033c",
       "\0337\0338\033(0q\033(B\033c"},
      {"controls: BS HT LF CR BEL pass, the others go", std::string("a\b\t\n\r\a\x01\x0e\x0f\x7f", 10), "a\b\t\n\r\a"},
      {"a control inside a sequence acts, the sequence goes on", "\033[1\n2H", "\n\033[12H"},
      {"C1 controls as UTF-8 are dropped",
       "\xc2\x9b"
       "2J\xc2\xa0",
       "2J\xc2\xa0"},
      {"overlong and surrogate forms", "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a character cut by an escape", "\xe4\xb8\033[m", "\xEF\xBF\xBD\033[m"},
  };
  for (const auto& c : cases) {
    const std::string out = Guarded(c.in);
    EXPECT_EQ(out, c.out) << c.what;
    // Checks the output by the guard's own rule as well, so an expected string that breaks that
    // rule fails too.
    EXPECT_TRUE(IsGuardedTerminalText(out)) << c.what;
  }
}

TEST(TerminalGuard, BoundsARunOfCombiningCharacters) {
  // The library keeps the combining characters of one cell in a buffer that
  // doubles without end: a run beyond ASCII is cut, an ASCII byte ends it.
  std::string accents;
  // Each accent is two bytes, so the limit of MaxWideRun characters is 2 * MaxWideRun bytes in the
  // expected text. The 100 extra must vanish, and after the b a full run is allowed again.
  for (int i = 0; i < MaxWideRun + 100; ++i) accents += "\xcc\x81";  // U+0301
  const std::string out = Guarded("a" + accents + "b" + accents);
  EXPECT_EQ(out, "a" + accents.substr(0, 2 * MaxWideRun) + "b" + accents.substr(0, 2 * MaxWideRun));
}

TEST(TerminalGuard, TheScreenShowsWhatTheCrashingFormsMeant) {
  TextScreen s;
  TextScreenFeed(s, "\033[;;;;;;;;;;;;;;;;;;;;m\033[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3muser$ ");
  // Had the repeat been carried out, 242 more characters would have run past the 80 columns and
  // pushed "next" off row 1. Had the status request leaked, its $qQ would stand in row 0.
  TextScreenFeed(s, "\x81\xe1\x84\xbf\033[242b\033P$qQ\a\r\nnext");
  const auto lines = TextScreenLines(s);
  EXPECT_EQ(lines[0], "user$ \xEF\xBF\xBD\xe1\x84\xbf");
  EXPECT_EQ(lines[1], "next");
}

}  // namespace
}  // namespace plotix
