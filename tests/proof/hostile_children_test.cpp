// Child programs that misbehave, end to end through the real executable:
// output that crashed the terminal library, jobs left running, a child that
// stops itself or never ends. The editor survives each, and the drawing too.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/harness.h"
#include "support/script.h"

namespace plotix::test {
namespace {

const std::string Dot = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n{ #66 #33 } PIXON\r\n\\>>\r\n";
// A dot at the cursor's start (66, 33), then "o" answered with y.
const std::string DotThenShell = "key d\nkey Enter\nkey o\n" + Typed("y");
const std::string SaveDot = "key s\n" + Typed("pic.48");
// A dot saved, then "t" sends it.
const std::string SaveAndSend = "key d\nkey Enter\nkey s\n" + Typed("p.48") + "key t\nkey Enter\n";

TEST(HostileChildren, OutputThatCrashedTheTerminalLeavesTheDrawingIntact) {
  // Printed by a program the shell runs: each of these ended the editor
  // with SIGSEGV inside the terminal library, the drawing unsaved.
  RunSetup setup;
  setup.files["crash.sh"] =
      "printf '\\033[;;;;;;;;;;;;;;;;;;;;m'\n"
      "printf '\\033[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3mprompt\\033[m\\n'\n"
      "printf '\\201\\341\\204\\277\\033[242b\\n'\n"
      "printf '\\033P$qQ\\a'\n"
      // 200 KB of seeded random escape sequences, bytes beyond ASCII among them
      "LC_ALL=C awk 'BEGIN { srand(7); a = \"\\033[;:0123456789m?Hb$qP]\\\\\\a\"\n"
      "  for (i = 0; i < 200000; i++) { r = rand(); if (r < 0.9) printf \"%s\", substr(a, int(r / 0.9 * 24) + 1, 1);\n"
      "    else printf \"%c\", 128 + int((r - 0.9) * 1270) } }'\n"
      "printf '\\033\\\\\\033c\\ncrash.sh done\\n'\n";
  setup.script = DotThenShell + Typed("sh crash.sh") + Typed("exit") + SaveDot;
  const RunResult r = RunPlotix(setup);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.trace.find("screen: crash.sh done"), std::string::npos) << r.trace;
  EXPECT_TRUE(Shown(r.trace, "Save Complete")) << r.trace;
  EXPECT_EQ(r.File("pic.48"), Dot);
}

// The process running exactly `command`, by ps; 0 when there is none.
pid_t Running(const std::string& command) {
  FILE* ps = popen("ps -eo pid=,args=", "r");
  if (!ps) return 0;
  pid_t found = 0;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, ps)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const auto start = line.find_first_not_of(' ');
    const auto blank = line.find(' ', start);
    if (blank != std::string::npos && line.substr(blank + 1) == command) found = std::stoi(line.substr(start, blank));
  }
  pclose(ps);
  return found;
}

// A sleep of its own for each run, so that parallel tests do not meet.
std::string UniqueSleep(int k) { return "sleep " + std::to_string(100000 + getpid() * 8 + k); }

bool WaitFor(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The editor started in `dir` with its script, not waited for.
pid_t StartEditor(const std::string& dir, const std::string& script) {
  WriteFile(dir + "/PLOTIX.opt", DefaultOpt);
  WriteFile(dir + "/script.txt", script);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    alarm(120);
    execl(PLOTIX_EXE, PLOTIX_EXE, "--headless", "--replay", "script.txt", "--trace", "trace.txt",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(HostileChildren, JobsOfTheShellEndWithTheEditor) {
  // An interactive shell puts `sleep &` into a process group of its own,
  // which the end of the shell's group did not reach. Whether the editor
  // ends by SIGTERM while the shell runs, or by the end of its script after
  // the shell exited, no process of the shell's session is left; a process
  // that left the session (setsid) is.
  const std::string job = UniqueSleep(0), foreground = UniqueSleep(1), apart = UniqueSleep(2);
  {
    const std::string dir = MakeScratchDir();
    const pid_t pid =
        StartEditor(dir, "key o\n" + Typed("y") + Typed(job + " &") + Typed("touch started") + Typed(foreground));
    ASSERT_TRUE(WaitFor(dir + "/started"));
    for (int i = 0; i < 3000 && !Running(foreground); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Running(job) && Running(foreground));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_FALSE(Running(job)) << "the shell's job outlived the editor";
    EXPECT_FALSE(Running(foreground));
  }
  {
    RunSetup setup;
    setup.script =
        "key o\n" + Typed("y") + Typed(job + " &") + Typed("setsid " + apart + " &") + Typed("exit") + "key d\n";
    const RunResult r = RunPlotix(setup);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(Shown(r.trace, "Welcome Back")) << r.trace;
    EXPECT_FALSE(Running(job)) << "the job of a shell that exited outlived the editor";
    EXPECT_TRUE(Running(apart)) << "a process that left the session was ended";
    if (const pid_t left = Running(apart)) kill(left, SIGKILL);
  }
}

TEST(HostileChildren, AChildThatStopsItselfIsContinued) {
  // A transfer program without job control around it stops itself (as a
  // typed Ctrl+Z would stop it): nobody else could continue it.
  RunSetup setup;
  setup.opt = "0\n/bin/sh\n./send\n\n";
  setup.files["send"] = "#!/bin/sh\necho before\nkill -STOP $$\necho after\n";
  setup.executables = {"send"};
  setup.script = SaveAndSend + "key l\n";
  const RunResult r = RunPlotix(setup);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_TRUE(Shown(r.trace, "Download Complete")) << r.trace;
  EXPECT_NE(r.trace.find("screen: after\n"), std::string::npos) << r.trace;
  EXPECT_NE(
      r.trace.find(std::string("screen: ") + "PLOTIX: the program stopped and was continued (Ctrl+Break ends it)\n"),
      std::string::npos)
      << r.trace;
}

TEST(HostileChildren, CtrlBreakEndsAChildThatNeverEnds) {
  // Quiet, chatty, deaf to SIGTERM, and a shell with a job: Ctrl+Break ends
  // the child's session and the editor goes on as after any child.
  const std::string job = UniqueSleep(3);
  const struct {
    const char* what;
    std::string program;  // the transfer program; empty: the shell
    std::string message;
  } cases[] = {
      {"quiet", "#!/bin/sh\necho running\nwhile :; do sleep 1; done\n", "Download Failed - 143"},
      {"chatty", "#!/bin/sh\nexec yes\n", "Download Failed - 143"},
      {"deaf", "#!/bin/sh\ntrap '' TERM HUP\necho running\nwhile :; do sleep 1; done\n", "Download Failed - 137"},
      {"shell", "", "Welcome Back"},
  };
  for (const auto& c : cases) {
    RunSetup setup;
    if (c.program.empty()) {
      setup.script = "key o\n" + Typed("y") + Typed(job + " &") + Typed("sleep 1000") + "key Ctrl-Break\nkey l\n";
    } else {
      setup.opt = "0\n/bin/sh\n./send\n\n";
      setup.files["send"] = c.program;
      setup.executables = {"send"};
      setup.script = SaveAndSend + "key Ctrl-Break\nkey d\nkey l\n";
    }
    const RunResult r = RunPlotix(setup);
    EXPECT_EQ(r.exitCode, 3) << c.what << "\n" << r.err;
    EXPECT_TRUE(Shown(r.trace, c.message)) << c.what << "\n" << r.trace;
    EXPECT_NE(r.trace.find("command: Add Line"), std::string::npos) << c.what << ": the editor did not go on";
  }
  EXPECT_FALSE(Running(job));
}

}  // namespace
}  // namespace plotix::test
