// Saves and starts that go wrong, end to end through the real executable:
// links, full disks, places that take no new file, file-size limits,
// FIFOs, termination signals during a save and in long loops, and hostile
// settings files. Nothing the user had is lost and everything ends.
#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/file_faults.h"
#include "support/harness.h"
#include "support/script.h"

namespace plotix::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Nobody = 65534;
const std::string Header = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n";
const std::string End = "\\>>\r\n";
const std::string Old = Header + "{ #1 #1 } PIXON\r\n" + End;

// Get src.48, then save it under each name in turn.
std::string GetThenSaveAs(std::initializer_list<std::string> names) {
  std::string s = "key g\n" + Typed("src.48");
  int offered = 6;
  for (const std::string& n : names) {
    s += "key s\n" + Erase(offered) + Typed(n);
    offered = static_cast<int>(n.size());
  }
  return s;
}

// A drawing of a few thousand dots, as the editor saves it.
std::string BigDrawing() {
  std::string s = Header;
  for (int i = 0; i < 3000; ++i) s += "{ #" + std::to_string(i % 131) + " #" + std::to_string(i % 63) + " } PIXON\r\n";
  return s + End;
}

// A scratch directory with PLOTIX.opt, the script and src.48.
std::string Scratch(const std::string& script) {
  const std::string dir = MakeScratchDir();
  WriteFile(dir + "/PLOTIX.opt", DefaultOpt);
  WriteFile(dir + "/script.txt", script);
  WriteFile(dir + "/src.48", BigDrawing());
  return dir;
}

struct Launch {
  std::string dir;
  int uid = -1;                          // run as this user when not -1
  rlim_t fileLimit = RLIM_INFINITY;      // ulimit -f, in bytes
};

struct Outcome {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;
  long maxRssKb = 0;
  std::string trace;
};

pid_t Start(const Launch& l) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(l.dir.c_str()) != 0) _exit(127);
    if (l.uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(l.uid)) != 0 ||
                       setuid(static_cast<uid_t>(l.uid)) != 0))
      _exit(126);
    rlimit limit{l.fileLimit, l.fileLimit};
    if (l.fileLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    alarm(120);
    execl(PLOTIX_EXE, PLOTIX_EXE, "--headless", "--replay", "script.txt", "--trace", "trace.txt",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

Outcome Finish(pid_t pid, const std::string& dir) {
  Outcome o;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  o.maxRssKb = usage.ru_maxrss;
  o.trace = ReadFile(dir + "/trace.txt");
  return o;
}

Outcome RunEditor(const Launch& l) { return Finish(Start(l), l.dir); }

// The names in a directory that a save may have left behind.
std::vector<std::string> Leftovers(const std::string& dir) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".plotix-") != std::string::npos) left.push_back(name);
  }
  return left;
}

void Remove(const std::string& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Hand a scratch directory and its files to nobody; false where it cannot be.
bool GiveToNobody(const std::string& dir) {
  if (chown(dir.c_str(), Nobody, Nobody) != 0) return false;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (lchown(e.path().c_str(), Nobody, Nobody) != 0) return false;
  return true;
}

// ------------------------------------------------------------- links, limits

TEST(SaveFaults, FileSizeLimitKeepsEveryKindOfOldFileAndTheEditorGoesOn) {
  // ulimit -f: every save of the big drawing fails part way; the editor shows
  // "Write Error!" and goes on. Then the same save without the limit succeeds
  // and keeps what the name is.
  struct Case {
    const char* what;
    const char* saved;  // saved to; the old drawing is in pic.48
    void (*make)(const std::string& dir);
  } cases[] = {
      {"plain file", "pic.48", [](const std::string&) {}},
      {"symbolic link", "link.48", [](const std::string& d) { fs::create_symlink("pic.48", d + "/link.48"); }},
      {"hard link", "link.48", [](const std::string& d) { fs::create_hard_link(d + "/pic.48", d + "/link.48"); }},
      {"new name", "new.48", [](const std::string&) {}},
  };
  for (const Case& c : cases) {
    const std::string dir = Scratch(GetThenSaveAs({c.saved}));
    WriteFile(dir + "/pic.48", Old);
    c.make(dir);
    const auto links = fs::hard_link_count(dir + "/pic.48");
    const Outcome limited = RunEditor({dir, -1, 8192});
    EXPECT_EQ(limited.exitCode, 3) << c.what << " (153 is death by SIGXFSZ)";
    EXPECT_TRUE(Shown(limited.trace, "Write Error!")) << c.what << "\n" << limited.trace;
    EXPECT_EQ(ReadFile(dir + "/pic.48"), Old) << c.what;
    EXPECT_EQ(fs::exists(dir + "/new.48"), false) << c.what;
    EXPECT_TRUE(Leftovers(dir).empty()) << c.what;

    const Outcome free = RunEditor({dir, -1, RLIM_INFINITY});
    EXPECT_TRUE(Shown(free.trace, "Save Complete")) << c.what << "\n" << free.trace;
    EXPECT_EQ(ReadFile(dir + "/" + c.saved), BigDrawing()) << c.what;
    if (std::string(c.what) == "symbolic link") {
      EXPECT_TRUE(fs::is_symlink(dir + "/link.48"));
      EXPECT_EQ(ReadFile(dir + "/pic.48"), BigDrawing());
    }
    if (std::string(c.what) == "hard link") {
      EXPECT_EQ(fs::hard_link_count(dir + "/pic.48"), links);
      EXPECT_EQ(ReadFile(dir + "/pic.48"), BigDrawing());
    }
    EXPECT_TRUE(Leftovers(dir).empty()) << c.what;
    Remove(dir);
  }
}


TEST(SaveFaults, FullDisksAndDisksWithoutFreeInodes) {
  struct Case {
    const char* what;
    const char* options;
    bool hardLink, blocks, inodes;
    const char* message;  // of the save over the old file
  } cases[] = {
      // Through a link from outside into the full disk: the target is kept.
      {"symbolic link into a full disk", "size=64k", false, true, false, "Write Error!"},
      {"hard link on a full disk", "size=64k", true, true, false, "Write Error!"},
      // No inode for a temporary file, but room: written in place.
      {"no free inode", "size=256k,nr_inodes=32", false, false, true, "Save Complete"},
      {"no free inode, hard link", "size=256k,nr_inodes=32", true, false, true, "Save Complete"},
      {"no free inode or block", "size=64k,nr_inodes=32", false, true, true, "Write Error!"},
  };
  for (const Case& c : cases) {
    const std::string dir = Scratch(GetThenSaveAs({"link.48", "disk/new.48"}));
    Tmpfs disk(dir + "/disk", c.options);
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (not root?)";
    WriteFile(dir + "/disk/pic.48", Old);
    fs::create_symlink("disk/pic.48", dir + "/link.48");
    if (c.hardLink) fs::create_hard_link(dir + "/disk/pic.48", dir + "/disk/other.48");
    if (c.blocks) FillBlocks(disk.path);
    if (c.inodes) FillInodes(disk.path);
    const Outcome o = RunEditor({dir});
    EXPECT_EQ(o.exitCode, 3) << c.what;
    const auto m = Messages(o.trace);
    const auto saved = std::find(m.begin(), m.end(), "Writeing link.48");
    ASSERT_NE(saved, m.end()) << c.what << "\n" << o.trace;
    ASSERT_NE(saved + 1, m.end());
    EXPECT_EQ(*(saved + 1), c.message) << c.what;
    const bool complete = std::string(c.message) == "Save Complete";
    EXPECT_EQ(ReadFile(dir + "/disk/pic.48"), complete ? BigDrawing() : Old) << c.what;
    if (c.hardLink) {
      EXPECT_EQ(ReadFile(dir + "/disk/other.48"), ReadFile(dir + "/disk/pic.48")) << c.what;
    }
    EXPECT_TRUE(fs::is_symlink(dir + "/link.48")) << c.what;
    // A new name on such a disk fails and leaves nothing.
    EXPECT_FALSE(fs::exists(dir + "/disk/new.48")) << c.what;
    EXPECT_TRUE(Leftovers(disk.path).empty()) << c.what;
  }
}

TEST(SaveFaults, PlacesThatTakeNoReplacementAreWrittenInPlace) {
  // As nobody: a read-only directory over a writable file, and a sticky
  // directory (as /tmp) holding a writable file of another owner.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the editor as another user";
  const std::string dir = Scratch(GetThenSaveAs({"ro/pic.48", "sticky/pic.48"}));
  fs::create_directory(dir + "/ro");
  fs::create_directory(dir + "/sticky");
  WriteFile(dir + "/ro/pic.48", Old);
  WriteFile(dir + "/sticky/pic.48", Old);
  chmod(dir.c_str(), 0755);
  if (!GiveToNobody(dir)) GTEST_SKIP() << "cannot hand the files to nobody";
  chmod((dir + "/ro").c_str(), 0555);
  ASSERT_EQ(chown((dir + "/sticky").c_str(), 0, 0), 0);
  chmod((dir + "/sticky").c_str(), 01777);
  ASSERT_EQ(chown((dir + "/sticky/pic.48").c_str(), 0, 0), 0);
  chmod((dir + "/sticky/pic.48").c_str(), 0666);
  const Outcome o = RunEditor({dir, Nobody});
  if (o.exitCode == 126) GTEST_SKIP() << "cannot run as nobody here";
  ASSERT_EQ(o.exitCode, 3) << o.trace;
  const auto m = Messages(o.trace);
  EXPECT_EQ(std::count(m.begin(), m.end(), "Save Complete"), 2) << o.trace;
  EXPECT_EQ(ReadFile(dir + "/ro/pic.48"), BigDrawing());
  EXPECT_EQ(ReadFile(dir + "/sticky/pic.48"), BigDrawing());
  struct stat st{};
  stat((dir + "/sticky/pic.48").c_str(), &st);
  EXPECT_EQ(st.st_uid, 0u);  // still the other owner's file
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_TRUE(Leftovers(dir + "/sticky").empty());
  chmod((dir + "/ro").c_str(), 0755);
  Remove(dir);
}

TEST(SaveFaults, FifosAreRefusedDevicesWrittenAsBefore) {
  const std::string dir = Scratch("key d\nkey Enter\nkey s\n" + Typed("pipe.48") + "key s\n" + Erase(7) +
                                  Typed("/dev/null") + "key s\n" + Erase(9) + Typed("/dev/full"));
  ASSERT_EQ(mkfifo((dir + "/pipe.48").c_str(), 0600), 0);
  const Outcome o = RunEditor({dir});
  EXPECT_EQ(o.exitCode, 3);
  for (const char* text : {"Error Opening File pipe.48", "Save Complete", "Write Error!"})
    EXPECT_TRUE(Shown(o.trace, text)) << text << "\n" << o.trace;
  Remove(dir);
}

// ------------------------------------------------------------------- signals

// The open files of a process, as the names they lead to.
std::vector<std::string> OpenFiles(pid_t pid) {
  std::vector<std::string> names;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = opendir(fds.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    char target[4096];
    const ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target);
    if (n > 0) names.emplace_back(target, static_cast<std::size_t>(n));
  }
  closedir(d);
  return names;
}

// A signal set of a process's main thread from /proc ("SigBlk", "SigCgt").
unsigned long long SignalSet(pid_t pid, const std::string& which) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(which + ":", 0) == 0) return std::stoull(line.substr(which.size() + 1), nullptr, 16);
  return 0;
}

bool InSet(unsigned long long set, int sig) { return (set >> (sig - 1) & 1) != 0; }

// Wait until the editor handles SIGTERM (before, the signal ends it as any
// program); false when it ended first.
bool WaitUntilHandling(pid_t pid) {
  while (!InSet(SignalSet(pid, "SigCgt"), SIGTERM)) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(TerminationSignals, ASecondSignalDuringASaveWaitsForItsEnd) {
  // Caught inside a save (its temporary file is open), the editor gets
  // SIGTERM twice: the save completes, nothing is left behind and the editor
  // ends as for one signal, 128 + 15.
  std::string script = GetThenSaveAs({"pic.48"});
  for (int i = 0; i < 400; ++i) script += "key s\nkey Enter\n";
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    const std::string dir = Scratch(script);
    WriteFile(dir + "/pic.48", Old);
    const pid_t pid = Start({dir});
    unsigned long long blocked = 0;
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!caught && Clock::now() < until && waitpid(pid, nullptr, WNOHANG) == 0) {
      for (const std::string& f : OpenFiles(pid)) {
        if (f.find("pic.48.plotix-") == std::string::npos) continue;
        blocked = SignalSet(pid, "SigBlk");
        kill(pid, SIGTERM);
        kill(pid, SIGTERM);
        caught = true;
        break;
      }
    }
    if (!caught) {
      kill(pid, SIGKILL);
      Finish(pid, dir);
      Remove(dir);
      continue;
    }
    const Outcome o = Finish(pid, dir);
    EXPECT_EQ(o.signal, 0) << "killed by signal " << o.signal;
    EXPECT_EQ(o.exitCode, 128 + SIGTERM);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) EXPECT_TRUE(InSet(blocked, sig)) << "signal " << sig << " not held";
    EXPECT_EQ(ReadFile(dir + "/pic.48"), BigDrawing());
    EXPECT_TRUE(Leftovers(dir).empty());
    Remove(dir);
  }
  EXPECT_TRUE(caught) << "no save was seen in progress";
}

TEST(TerminationSignals, SignalsNeverLeaveAPartOfASave) {
  // Two signals at many points of a run of saves, over an old file and under
  // new names: whatever the point, no temporary file is left, the old file
  // is whole or wholly new, and the editor ends with 128 + the signal.
  std::string script = GetThenSaveAs({"pic.48"});
  for (int i = 0; i < 60; ++i) script += "key s\n" + Erase(6) + Typed("n" + std::to_string(i % 10) + ".48") +
                                         "key s\n" + Erase(6) + Typed("pic.48");
  for (int delayMs = 0; delayMs < 300; delayMs += 15) {
    const std::string dir = Scratch(script);
    WriteFile(dir + "/pic.48", Old);
    const pid_t pid = Start({dir});
    ASSERT_TRUE(WaitUntilHandling(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(pid, SIGTERM);
    const Outcome o = Finish(pid, dir);
    EXPECT_EQ(o.signal, 0) << delayMs << " ms: killed by signal " << o.signal;
    EXPECT_TRUE(o.exitCode == 128 + SIGTERM || o.exitCode == 3) << delayMs << " ms: " << o.exitCode;
    EXPECT_TRUE(Leftovers(dir).empty()) << delayMs << " ms";
    const std::string pic = ReadFile(dir + "/pic.48");
    EXPECT_TRUE(pic == Old || pic == BigDrawing()) << delayMs << " ms";
    for (int i = 0; i < 10; ++i) {
      const std::string n = dir + "/n" + std::to_string(i) + ".48";
      if (fs::exists(n)) {
        EXPECT_EQ(ReadFile(n), BigDrawing()) << delayMs << " ms: " << n;
      }
    }
    Remove(dir);
  }
}

// Seconds from a SIGTERM to the end of `pid`.
double SecondsToEndAfterSigterm(pid_t pid, const std::string& dir, Outcome& o) {
  const auto sent = Clock::now();
  kill(pid, SIGTERM);
  o = Finish(pid, dir);
  return std::chrono::duration<double>(Clock::now() - sent).count();
}

TEST(TerminationSignals, EndTheEditorWhereNoInputIsAskedFor) {
  // Waiting for a transfer program that runs on: the editor still ends, with
  // 128 + 15, within a few seconds (a liveness bound, not a measurement).
  const std::string dir = Scratch("key s\n" + Typed("a.48") + "key t\nkey Enter\n");
  WriteFile(dir + "/PLOTIX.opt", "0\n/bin/sh\n./send\n\n");
  WriteFile(dir + "/send", "#!/bin/sh\necho $$ > started.tmp\nmv started.tmp started\nexec sleep 30\n");
  chmod((dir + "/send").c_str(), 0755);
  const pid_t pid = Start({dir});
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (!fs::exists(dir + "/started") && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(dir + "/started"));
  Outcome o;
  const double seconds = SecondsToEndAfterSigterm(pid, dir, o);
  kill(std::stoi(ReadFile(dir + "/started")), SIGKILL);
  EXPECT_EQ(o.exitCode, 128 + SIGTERM);
  EXPECT_LT(seconds, 5.0);
  RecordProperty("seconds_to_end_waiting_for_a_child", std::to_string(seconds));
  Remove(dir);
}

TEST(TerminationSignals, EndTheEditorDuringLongRedraws) {
  // Arcs of a hand-made file that turn very many times, redrawn again and
  // again: a SIGTERM ends the editor within a few seconds.
  std::string file = Header;
  for (int i = 0; i < 2400; ++i) file += "{ #65 #31 } #20 0.0000 1e308 ARC\r\n";
  std::string script = "key g\n" + Typed("hostile.48");
  for (int i = 0; i < 200; ++i) script += "key r\n";
  const std::string dir = Scratch(script);
  WriteFile(dir + "/hostile.48", file + End);
  const pid_t pid = Start({dir});
  ASSERT_TRUE(WaitUntilHandling(pid));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (waitpid(pid, nullptr, WNOHANG) != 0) GTEST_SKIP() << "the redraws ended before the signal";
  Outcome o;
  const double seconds = SecondsToEndAfterSigterm(pid, dir, o);
  if (o.exitCode == 3) GTEST_SKIP() << "the redraws ended before the signal";
  EXPECT_EQ(o.exitCode, 128 + SIGTERM);
  EXPECT_LT(seconds, 5.0);
  RecordProperty("seconds_to_end_in_redraws", std::to_string(seconds));
  Remove(dir);
}

// ------------------------------------------------------------- PLOTIX.opt

TEST(SettingsFile, HostileSettingsFilesEndInBoundedTimeAndMemory) {
  // The baseline: a start with an ordinary PLOTIX.opt.
  const std::string base = Scratch("");
  const Outcome normal = RunEditor({base});
  ASSERT_EQ(normal.exitCode, 3);
  struct Case {
    const char* what;
    void (*make)(const std::string& opt);
    int exitCode;
    bool asNobody = false;
  } cases[] = {
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, 22},
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, 22},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }, 21},
      {"missing", [](const std::string&) {}, 2},
      {"a sparse gigabyte", [](const std::string& p) { std::ofstream(p).close(); fs::resize_file(p, 1ull << 30); }, 3},
      {"the four lines, then a sparse gigabyte",
       [](const std::string& p) {
         WriteFile(p, DefaultOpt);
         fs::resize_file(p, 1ull << 30);
       },
       3},
      {"unreadable", [](const std::string& p) { WriteFile(p, "0\n"); chmod(p.c_str(), 0); }, 13, true},
  };
  for (const Case& c : cases) {
    // Permission bits do not stop root: such a case runs as nobody.
    const bool nobody = c.asNobody && geteuid() == 0;
    const std::string dir = Scratch("");
    fs::remove(dir + "/PLOTIX.opt");
    c.make(dir + "/PLOTIX.opt");
    if (nobody && !GiveToNobody(dir)) continue;
    const auto start = Clock::now();
    const Outcome o = RunEditor({dir, nobody ? Nobody : -1});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (o.exitCode == 126) continue;  // cannot run as nobody here
    EXPECT_EQ(o.exitCode, c.exitCode) << c.what;
    EXPECT_LT(seconds, 30) << c.what;
#ifndef __SANITIZE_ADDRESS__
    // (See the hostile files test for why not under AddressSanitizer.)
    EXPECT_LT(o.maxRssKb - normal.maxRssKb, 16 * 1024) << c.what << ": memory grew with the file";
#endif
    Remove(dir);
  }
  Remove(base);
}

}  // namespace
}  // namespace plotix::test
