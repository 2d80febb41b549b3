// Hostile input files and failing saves and transfers, end to end: each
// ends in bounded time and memory with a clear message, and nothing the
// user had is lost.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/file_faults.h"
#include "support/harness.h"
#include "support/script.h"

namespace plotix::test {
namespace {

namespace fs = std::filesystem;

const std::string Header = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n";
const std::string End = "\\>>\r\n";

// Get `name` into an empty drawing, then save it as `out`.
std::string GetThenSave(const std::string& name, const std::string& out) {
  return "key g\n" + Typed(name) + "key s\n" + Erase(static_cast<int>(name.size())) + Typed(out);
}

struct Outcome {
  int exitCode = -1;
  long maxRssKb = 0;
  double seconds = 0;
  std::string trace;
};

// Run the editor headless in `dir` with script.txt (already there), as the
// user `uid` when it is not -1; the child's own peak memory is measured.
Outcome RunIn(const std::string& dir, int uid = -1) {
  Outcome o;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (uid >= 0 &&
        (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0))
      _exit(126);
    alarm(120);
    execl(PLOTIX_EXE, PLOTIX_EXE, "--headless", "--replay", "script.txt", "--trace", "trace.txt",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.maxRssKb = usage.ru_maxrss;
  o.trace = ReadFile(dir + "/trace.txt");
  return o;
}

std::string Scratch(const std::string& script) {
  const std::string dir = MakeScratchDir();
  WriteFile(dir + "/PLOTIX.opt", DefaultOpt);
  WriteFile(dir + "/script.txt", script);
  return dir;
}

// ------------------------------------------------------------------ reading

// The dots of the million-line file, line i.
std::string DotLine(int i) {
  return "{ #" + std::to_string(i % 131) + " #" + std::to_string(i / 131 % 63) + " } PIXON\r\n";
}

// Hostile files are written piece by piece, so that the test itself stays
// small: the editor's peak memory is measured against a small session's.
void WriteHostile(const std::string& path, int kind) {
  std::ofstream out(path, std::ios::binary);
  if (kind == 0) {
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << block;
  } else if (kind == 1) {
    out << Header;
    for (int i = 0; i < 1'000'000; ++i) out << DotLine(i);
  } else {
    std::mt19937 rng(7);
    for (int i = 0; i < 4'000'000; ++i) out.put(static_cast<char>(rng()));
  }
}

TEST(HostileRead, HugeAndBinaryFilesEndInBoundedTimeAndMemory) {
  // The baseline: the same session on a small file.
  const std::string small = Scratch(GetThenSave("in.48", "out.48"));
  WriteFile(small + "/in.48", Header + "{ #1 #1 } PIXON\r\n" + End);
  const Outcome base = RunIn(small);
  ASSERT_EQ(base.exitCode, 3);
  struct Case {
    int kind;
    const char* what;
    const char* message;  // the message that follows "Reading in.48"
  } cases[] = {
      // One line, kept to its first 1024 bytes.
      {0, "100 MB without a line end", "File in.48 loaded."},
      // The heap fills after a few thousand dots; the rest is read and dropped.
      {1, "a million dots", "Memory FULL !!"},
      {2, "random bytes", nullptr},
  };
  for (const Case& c : cases) {
    const std::string dir = Scratch(GetThenSave("in.48", "out.48"));
    WriteHostile(dir + "/in.48", c.kind);
    const Outcome o = RunIn(dir);
    EXPECT_EQ(o.exitCode, 3) << c.what;
    EXPECT_LT(o.seconds, 60) << c.what;
#ifndef __SANITIZE_ADDRESS__
    // The child's peak includes the pages it shared with this process before
    // it started the editor; under AddressSanitizer this process keeps its
    // freed memory for a while, which makes that share meaningless.
    EXPECT_LT(o.maxRssKb - base.maxRssKb, 16 * 1024) << c.what << ": peak memory grew with the file";
#endif
    const auto m = Messages(o.trace);
    const auto got = std::find(m.begin(), m.end(), "Reading in.48");
    ASSERT_NE(got, m.end()) << c.what << o.trace;
    ASSERT_NE(got + 1, m.end());
    if (c.message) {
      EXPECT_EQ(*(got + 1), c.message) << c.what;
    }
    EXPECT_TRUE(Shown(o.trace, "Save Complete")) << c.what;
    if (c.kind == 1) {
      // Told when the heap first refused and by the test after reading, not
      // once for every line that found the heap full.
      EXPECT_EQ(std::count(m.begin(), m.end(), "Memory FULL !!"), 2);
      // What was kept is the first dots of the file, in order.
      const std::string out = ReadFile(dir + "/out.48");
      std::string want = Header;
      for (int i = 0; want.size() < out.size() - End.size(); ++i) want += DotLine(i);
      EXPECT_GT(want.size(), 1000u * 17);
      EXPECT_EQ(out, want + End);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::error_code ec;
  fs::remove_all(small, ec);
}

TEST(HostileRead, OutOfRangeNumbersAndExtremeAnglesSaveAsTheyRead) {
  // Read, save, read the saved file and save again: both saved files are
  // the same, and each value is as the reader takes it.
  const std::string hostile = Header +
                              "{ #99999 #-40000 } PIXON\r\n"
                              "{ #32767 #-32768 }{ #65536 #1e9 } LINE\r\n"
                              "{ #65 #31 } #10 -1e3 1e300 ARC\r\n"
                              "{ #65 #31 } #10 -1.7976931348623157e308 1.7976931348623157e308 ARC\r\n"
                              "{ #65 #31 } #-5 nan inf ARC\r\n"
                              "{ #65 #31 } #32767 1e400 -1e-400 ARC\r\n"
                              "PICT { #200 #-3 } \"big\" 7 \\->GROB REPL\r\n" +
                              End;
  const std::string dir = Scratch(GetThenSave("in.48", "a.48") + "key g\n" + Erase(4) + Typed("a.48") + Typed("y") +
                                  "key s\n" + Erase(4) + Typed("b.48"));
  WriteFile(dir + "/in.48", hostile);
  const Outcome o = RunIn(dir);
  EXPECT_EQ(o.exitCode, 3);
  EXPECT_LT(o.seconds, 60);
  const std::string a = ReadFile(dir + "/a.48");
  EXPECT_EQ(ReadFile(dir + "/b.48"), a);
  char big[400];
  std::snprintf(big, sizeof big, "%.4f", 1e300);
  for (const std::string& line : std::initializer_list<std::string>{
           "{ #0 #0 } PIXON\r\n",  // beyond 16 bits: 0
           "{ #32767 #-32768 }{ #0 #0 } LINE\r\n",
           "{ #65 #31 } #10 -1000.0000 " + std::string(big) + " ARC\r\n",  // whole, not cut
           "{ #65 #31 } #-5 0.0000 0.0000 ARC\r\n",                        // no infinities or NaN
           "{ #65 #31 } #32767 0.0000 0.0000 ARC\r\n",                     // out of range: 0
           "PICT { #200 #-3 } \"big\" 7 \\->GROB REPL\r\n",
       })
    EXPECT_NE(a.find(line), std::string::npos) << line << "\nin:\n" << a;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// ------------------------------------------------------------------- saving

const std::string Old = Header + "{ #1 #1 } PIXON\r\n" + End;

// A drawing of a few thousand dots, to be read from `dir`/src.48.
std::string BigDrawing() {
  std::string s = Header;
  for (int i = 0; i < 3000; ++i) s += "{ #" + std::to_string(i % 131) + " #" + std::to_string(i % 63) + " } PIXON\r\n";
  return s + End;
}

TEST(HostileSave, FullDiskKeepsTheOldFile) {
  const std::string dir = Scratch("key g\n" + Typed("src.48") + "key s\n" + Erase(6) + Typed("full/pic.48") +
                                  "key s\n" + Erase(11) + Typed("full/new.48"));
  WriteFile(dir + "/src.48", BigDrawing());
  Tmpfs disk(dir + "/full", "size=64k");
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (not root?)";
  WriteFile(dir + "/full/pic.48", Old);
  FillBlocks(disk.path);
  const Outcome o = RunIn(dir);
  EXPECT_EQ(o.exitCode, 3);
  const auto m = Messages(o.trace);
  EXPECT_EQ(std::count(m.begin(), m.end(), "Write Error!"), 2) << o.trace;
  EXPECT_FALSE(Shown(o.trace, "Save Complete"));
  EXPECT_EQ(ReadFile(dir + "/full/pic.48"), Old);
  for (const auto& e : fs::directory_iterator(dir + "/full")) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "pic.48" || name == "new.48" || name == "filler") << "left behind: " << name;
  }
}

TEST(HostileSave, ReadOnlyPlacesGiveErrorOpeningFileAndKeepTheOldFile) {
  // Permission bits do not stop root: the editor runs as the user nobody.
  constexpr int Nobody = 65534;
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the editor as another user";
  const std::string dir = Scratch("key d\nkey Enter\nkey s\n" + Typed("ro.48") + "key s\n" + Erase(5) +
                                  Typed("rodir/new.48") + "key s\n" + Erase(12) + Typed("rodir/old.48"));
  WriteFile(dir + "/ro.48", Old);
  fs::create_directory(dir + "/rodir");
  WriteFile(dir + "/rodir/old.48", Old);
  chmod((dir + "/ro.48").c_str(), 0444);
  chmod((dir + "/rodir/old.48").c_str(), 0444);
  chmod((dir + "/rodir").c_str(), 0555);
  chmod(dir.c_str(), 0755);
  for (const std::string& f :
       {dir, dir + "/ro.48", dir + "/rodir", dir + "/rodir/old.48", dir + "/PLOTIX.opt", dir + "/script.txt"})
    if (chown(f.c_str(), Nobody, Nobody) != 0) GTEST_SKIP() << "cannot hand the files to nobody";
  const Outcome o = RunIn(dir, Nobody);
  if (o.exitCode == 126) GTEST_SKIP() << "cannot run as nobody here";
  ASSERT_EQ(o.exitCode, 3) << o.trace;
  for (const char* text :
       {"Error Opening File ro.48", "Error Opening File rodir/new.48", "Error Opening File rodir/old.48"})
    EXPECT_TRUE(Shown(o.trace, text)) << text << "\n" << o.trace;
  EXPECT_EQ(ReadFile(dir + "/ro.48"), Old);
  EXPECT_EQ(ReadFile(dir + "/rodir/old.48"), Old);
  EXPECT_FALSE(fs::exists(dir + "/rodir/new.48"));
  chmod((dir + "/rodir").c_str(), 0755);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// ------------------------------------------------------- the transfer program

TEST(HostileTransfer, FailingProgramsLeaveTheDrawingWhole) {
  struct Case {
    const char* what;
    std::string program;  // the transfer program's file, "" = none
    mode_t mode;
    const char* message;
  } cases[] = {
      {"missing", "", 0, "DOS ERROR - 2"},
      {"not executable", "#!/bin/sh\nexit 0\n", 0644, "DOS ERROR - 13"},
      {"exits with an error", "#!/bin/sh\necho failed >&2\nexit 1\n", 0755, "Download Failed - 1"},
      {"killed by a signal", "#!/bin/sh\nkill -KILL $$\n", 0755, "Download Failed - 137"},
  };
  for (const Case& c : cases) {
    // Draw, save, send (Escape: the key that ends a failure's text screen, or
    // an ignored one), then save again under another name: same bytes.
    const std::string dir = Scratch("key d\nkey Enter\nkey l\nkey Enter\nkey Right\nkey Right\nkey Enter\nkey s\n" +
                                    Typed("a.48") + "key t\nkey Enter\nkey Escape\nkey s\n" + Erase(4) + Typed("b.48"));
    WriteFile(dir + "/PLOTIX.opt", "0\n/bin/sh\n./send\n\n");
    if (!c.program.empty()) {
      WriteFile(dir + "/send", c.program);
      chmod((dir + "/send").c_str(), c.mode);
    }
    const Outcome o = RunIn(dir);
    EXPECT_EQ(o.exitCode, 3) << c.what;
    EXPECT_TRUE(Shown(o.trace, c.message)) << c.what << "\n" << o.trace;
    EXPECT_FALSE(ReadFile(dir + "/a.48").empty());
    EXPECT_EQ(ReadFile(dir + "/b.48"), ReadFile(dir + "/a.48")) << c.what;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

}  // namespace
}  // namespace plotix::test
