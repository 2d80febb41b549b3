// The text screen end to end: the real executable, headless, with the child
// programs on a pseudo-terminal, their screen traced as "screen: " lines.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <sstream>

#include "support/harness.h"
#include "support/script.h"

namespace plotix {
namespace {

using test::RunPlotix;
using test::RunResult;
using test::RunSetup;

// Draws and places a dot, saves it as p.48, then starts the transfer; the lone Enter after "t"
// takes the saved name the prompt already offers. The first "d" leaves an Add Dot command in the
// trace, which the failure test counts on.
const std::string SaveAndSend = "key d\nkey Enter\nkey s\ntext p.48\nkey Enter\nkey t\nkey Enter\n";

// In the options text the second line names the shell and the third the transfer program, so
// "./send" runs from the scratch directory and the shell stays the system's.
RunSetup WithTransfer(const std::string& program, const std::string& script) {
  RunSetup setup;
  setup.opt = "0\n/bin/sh\n./send\n\n";
  setup.files["send"] = program;
  setup.executables = {"send"};
  setup.script = script;
  return setup;
}

// Where a line stands in the trace (npos when it is missing).
std::size_t LineAt(const std::string& trace, const std::string& line) {
  // The newline put in front lets the first line match like the others, and only whole lines
  // match. It also makes the result equal to the line's own offset in the unprefixed trace.
  return ("\n" + trace).find("\n" + line + "\n");
}

bool HasLine(const std::string& trace, const std::string& line) { return LineAt(trace, line) != std::string::npos; }

// "o" answered with y: the shell on the text screen, then `keys`.
RunResult RunShell(const std::string& keys) {
  RunSetup setup;
  setup.script = "key o\n" + test::Typed("y") + keys;
  return RunPlotix(setup);
}

// The script prints $1 alone, so seeing the full text on the screen also shows that the command
// tail arrives as one argument.
TEST(TextScreenRun, TransferOutputIsShownAndSuccessReturnsAtOnce) {
  const RunResult r = RunPlotix(WithTransfer("#!/bin/sh\necho \"sending $1\"\n", SaveAndSend + "key l\n"));
  // 3 is the exit code when the script runs out while the editor is still open; sessions that quit
  // end with 0.
  EXPECT_EQ(r.exitCode, 3) << r.err;
  const std::size_t shown = LineAt(r.trace, "screen: sending take plotix.ini, send p.48");
  ASSERT_NE(shown, std::string::npos) << r.trace;
  EXPECT_LT(shown, LineAt(r.trace, "message: Download Complete")) << r.trace;
  EXPECT_TRUE(HasLine(r.trace, "command: Add Line")) << r.trace;  // the next key reached the editor
}

// A child ended by a signal is reported as 128 plus the signal number, as shells do: KILL is 9,
// giving 137, and TERM is 15, giving 143. A plain exit code is shown unchanged.
TEST(TextScreenRun, FailedTransferSaysSoAndWaitsForAKey) {
  struct Case {
    std::string program;
    std::string message;
  } cases[] = {
      {"#!/bin/sh\necho cannot open the serial line\nexit 1\n", "Download Failed - 1"},
      {"#!/bin/sh\nkill -KILL $$\n", "Download Failed - 137"},
      {"#!/bin/sh\nkill -TERM $$\n", "Download Failed - 143"},
  };
  for (const auto& c : cases) {
    // "d" ends the text screen; "l" then reaches the editor.
    const RunResult r = RunPlotix(WithTransfer(c.program, SaveAndSend + "key d\nkey l\n"));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(HasLine(r.trace, "message: " + c.message)) << r.trace;
    EXPECT_TRUE(HasLine(r.trace, "screen: " + c.message + " - press a key to return to PLOTIX")) << r.trace;
    const std::size_t dot = LineAt(r.trace, "command: Add Dot");
    EXPECT_LT(dot, LineAt(r.trace, "message: Save Complete")) << "only the first d selected Add Dot\n" << r.trace;
    // The search uses the same newline prefix as LineAt, so dot + 1 starts just past the first
    // match. A second Add Dot would mean that the key ending the text screen had leaked into the
    // editor.
    EXPECT_EQ(("\n" + r.trace).find("\ncommand: Add Dot\n", dot + 1), std::string::npos) << r.trace;
    EXPECT_TRUE(HasLine(r.trace, "command: Add Line")) << r.trace;
  }
  const RunResult r = RunPlotix(WithTransfer("#!/bin/sh\necho cannot open the serial line\nexit 1\n", SaveAndSend));
  EXPECT_TRUE(HasLine(r.trace, "screen: cannot open the serial line")) << r.trace;
}

// The shell has to work out 6 * 7, so the echo of the typed command, which still holds the
// expression, cannot be mistaken for its output.
TEST(TextScreenRun, ShellTakesTheTypedLinesUntilExit) {
  const RunResult r = RunShell(test::Typed("echo typed $((6 * 7))") + test::Typed("exit") + "key d\n");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_TRUE(HasLine(r.trace, "screen:     type EXIT to return to PLOTIX")) << r.trace;
  // The output's own line; behind the prompt if the keys came before it.
  std::size_t output = LineAt(r.trace, "screen: typed 42");
  for (const char* prompt : {"# ", "$ "})
    output = std::min(output, LineAt(r.trace, std::string("screen: ") + prompt + "typed 42"));
  ASSERT_NE(output, std::string::npos) << r.trace;
  const std::size_t back = LineAt(r.trace, "message: Welcome Back");
  EXPECT_LT(output, back);
  EXPECT_LT(back, LineAt(r.trace, "command: Add Dot")) << r.trace;
}

// No "exit" is typed here: the shell must see the end of its input when the script runs out, or it
// would wait for another line and the run would not finish.
TEST(TextScreenRun, ScriptEndingWhileTheShellWaitsEndsItsInput) {
  const RunResult r = RunShell("");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_TRUE(HasLine(r.trace, "screen:     type EXIT to return to PLOTIX")) << r.trace;
  EXPECT_TRUE(HasLine(r.trace, "message: Welcome Back")) << r.trace;
}

TEST(TextScreenRun, F1ShowsHelpUntilAKeyAndRebuildsTheScreen) {
  RunSetup help;
  help.script = "key F1\nkey d\nkey l\n";
  const RunResult a = RunPlotix(help);
  EXPECT_EQ(a.exitCode, 3) << a.err;
  for (const char* line : {"screen:  PLOTIX - HP48SX Graphics Generator                                   Help (F1)",
                           "screen:  Undo     Backspace or the right button takes back the last change;",
                           "screen:  PLOTIX.opt is read from the current folder, then $XDG_CONFIG_HOME/plotix/"})
    EXPECT_TRUE(HasLine(a.trace, line)) << line << "\n" << a.trace;
  EXPECT_FALSE(HasLine(a.trace, "command: Add Dot")) << a.trace;  // the key that ended the page
  // Every option that plotix --help names is on the page.
  std::string usage, page;
  if (FILE* f = popen(PLOTIX_EXE " --help", "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) usage.append(buf, n);
    pclose(f);
  }
  std::istringstream lines(a.trace);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("screen: ", 0) == 0) page += line.substr(7) + "\n";
  std::istringstream words(usage);
  int options = 0;
  for (std::string word; words >> word;) {
    // Cuts the word at its first character that is neither a dash nor a lower-case letter, so
    // "--scale," becomes "--scale". A word starting with another character becomes empty and is
    // skipped, as is a bare "--".
    word = word.substr(0, word.find_first_not_of("-abcdefghijklmnopqrstuvwxyz"));
    if (word.size() < 3 || word.rfind("--", 0) != 0) continue;
    ++options;
    bool found = false;  // as a whole word: "--grob", not only "--grobs"
    for (std::size_t at = page.find(word); at != std::string::npos && !found; at = page.find(word, at + 1)) {
      const char next = page[at + word.size()];
      found = next != '-' && (next < 'a' || next > 'z');
    }
    EXPECT_TRUE(found) << word << " is not on the help page\n" << page;
  }
  // Without this lower bound an empty usage text, as after a failed popen, would pass the loop
  // with nothing checked.
  EXPECT_GE(options, 10) << usage;
  RunSetup plain;
  plain.script = "key l\n";
  const RunResult b = RunPlotix(plain);
  // The help page and its swallowed "d" must leave no mark: the final picture equals that of a
  // session that only pressed "l".
  EXPECT_EQ(a.File("shot.png"), b.File("shot.png"));
}

}  // namespace
}  // namespace plotix
