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
  int uid = -1;                         // run as this user when not -1
  rlim_t fileLimit = RLIM_INFINITY;     // ulimit -f, in bytes
  std::vector<std::string> under = {};  // a program the editor runs under (strace and its options)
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
    if (!l.under.empty()) {  // LeakSanitizer cannot work under ptrace
      const char* asan = getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS", ((asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
    }
    std::vector<std::string> args = l.under;
    for (const char* a : {PLOTIX_EXE, "--headless", "--replay", "script.txt", "--trace", "trace.txt", "--screenshot",
                          "shot.png", "--record", "record.txt"})
      args.emplace_back(a);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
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
  struct stat st {};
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

// ------------------------------------------------------ injected failures

bool HaveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsCall(const std::string& line, const std::string& syscall) {
  return line.find(" " + syscall + "(") != std::string::npos;
}

// The save's open of pic.48 in an strace log.
bool IsSaveOpen(const std::string& line) {
  return IsCall(line, "openat") && line.find("\"pic.48\"") != std::string::npos &&
         line.find("O_WRONLY") != std::string::npos;
}

// What one strace log tells of the injected failure: whether it struck, and
// what had happened before it within the save.
struct Injected {
  bool struck = false;
  bool renamedBefore = false;  // the replacement was in place
  bool syncedBefore = false;   // an fsync succeeded within the save
  int writesBefore = 0;        // pwrite64 calls within the save
};

Injected ReadInjection(const std::string& log) {
  Injected in;
  bool inSave = false;
  for (const std::string& line : LogLines(log)) {
    if (IsSaveOpen(line)) inSave = true;
    if (!inSave) continue;
    if (line.find("(INJECTED)") != std::string::npos) {
      in.struck = true;
      break;
    }
    if (IsCall(line, "rename") && line.find(" = 0") != std::string::npos) in.renamedBefore = true;
    if (IsCall(line, "fsync") && line.find(" = 0") != std::string::npos) in.syncedBefore = true;
    if (IsCall(line, "pwrite64")) ++in.writesBefore;
  }
  return in;
}

std::vector<std::string> Traced(const std::string& syscall) {
  return {"strace", "-f", "-qq", "-o", "calls.log", "-e", "trace=openat,rename,fsync,pwrite64," + syscall};
}

// Where the save's calls of `syscall` begin and end, counted from the
// start of the process as strace's `when` counts them.
void SaveCalls(const std::string& dir, const std::string& syscall, int& first, int& end) {
  RunEditor({dir, -1, RLIM_INFINITY, Traced(syscall)});
  first = end = 0;
  bool inSave = false;
  int n = 0;
  for (const std::string& line : LogLines(dir + "/calls.log")) {
    if (IsSaveOpen(line)) inSave = true;
    if (!IsCall(line, syscall)) continue;
    ++n;
    if (inSave && first == 0) first = n;
  }
  end = n + 1;
  if (first == 0) first = end;
}

TEST(SaveFaults, InjectedFailuresOfEveryCallOfASave) {
  // Each call of a save made to fail in turn by strace, over a file that is
  // replaced and over one with a second link (written in place), growing
  // and shrinking. Replaced: the old bytes or the new, never a mix, and a
  // close after the rename does not fail the save. In place: never longer
  // than the longer of the two and no padding, the old length after a
  // failure (or the new, shorter one, when only the sync failed), the old
  // bytes exactly when nothing was overwritten, and a close after the sync
  // does not fail the save.
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  const std::string big = BigDrawing();
  struct Scenario {
    const char* what;
    bool inPlace, shrink;
  } scenarios[] = {
      {"replaced, growing", false, false},
      {"replaced, shrinking", false, true},
      {"in place, growing", true, false},
      {"in place, shrinking", true, true},
  };
  struct Fault {
    const char* syscall;
    const char* error;
  } faults[] = {{"pwrite64", "EIO"}, {"pwrite64", "ENOSPC"}, {"fallocate", "ENOSPC"}, {"ftruncate", "EIO"},
                {"fsync", "EIO"},    {"close", "EIO"},       {"rename", "EXDEV"}};
  int struck = 0;
  for (const Scenario& sc : scenarios) {
    const std::string oldBytes = sc.shrink ? big : Old, newBytes = sc.shrink ? Old : big;
    auto prepare = [&] {
      const std::string dir = Scratch(GetThenSaveAs({"pic.48"}));
      WriteFile(dir + "/src.48", newBytes);
      WriteFile(dir + "/pic.48", oldBytes);
      if (sc.inPlace) fs::create_hard_link(dir + "/pic.48", dir + "/other.48");
      return dir;
    };
    for (const Fault& fault : faults) {
      int first = 0, end = 0;
      {
        const std::string dir = prepare();
        SaveCalls(dir, fault.syscall, first, end);
        Remove(dir);
      }
      for (int n = first; n < end; ++n) {
        const std::string what =
            std::string(sc.what) + ", " + fault.syscall + " #" + std::to_string(n - first + 1) + " " + fault.error;
        const std::string dir = prepare();
        std::vector<std::string> under = Traced(fault.syscall);
        under.push_back("-e");
        under.push_back(std::string("inject=") + fault.syscall + ":error=" + fault.error +
                        ":when=" + std::to_string(n));
        const Outcome o = RunEditor({dir, -1, RLIM_INFINITY, under});
        const Injected in = ReadInjection(dir + "/calls.log");
        ASSERT_TRUE(in.struck) << what;
        ++struck;
        EXPECT_EQ(o.exitCode, 3) << what;
        const auto m = Messages(o.trace);
        const auto saving = std::find(m.begin(), m.end(), "Writeing pic.48");
        ASSERT_NE(saving, m.end()) << what;
        ASSERT_NE(saving + 1, m.end()) << what;
        const std::string message = *(saving + 1);
        const std::string bytes = ReadFile(dir + "/pic.48");
        EXPECT_TRUE(Leftovers(dir).empty()) << what;
        const bool closedLate =
            std::string(fault.syscall) == "close" && (in.renamedBefore || (sc.inPlace && in.syncedBefore));
        if (closedLate) {
          EXPECT_EQ(message, "Save Complete") << what;
        }
        if (message == "Save Complete") {
          EXPECT_EQ(bytes, newBytes) << what;
        } else {
          EXPECT_EQ(message, "Write Error!") << what;
          if (!sc.inPlace || std::string(fault.syscall) == "fallocate" || in.writesBefore == 0) {
            EXPECT_EQ(bytes, oldBytes) << what;
          } else {
            EXPECT_EQ(bytes.find('\0'), std::string::npos) << what << ": padded";
            EXPECT_TRUE(bytes.size() == oldBytes.size() || (sc.shrink && bytes.size() == newBytes.size()))
                << what << ": " << bytes.size() << " bytes";
          }
        }
        if (sc.inPlace) {
          EXPECT_EQ(ReadFile(dir + "/other.48"), bytes) << what;
        }
        Remove(dir);
      }
    }
  }
  // The failure of the report: a refused rename sends the save in place,
  // whose first write fails. The old file is left exactly.
  const std::string dir = Scratch(GetThenSaveAs({"pic.48"}));
  WriteFile(dir + "/pic.48", Old);
  std::vector<std::string> under = Traced("pwrite64");
  for (const char* inject : {"inject=rename:error=EXDEV", "inject=pwrite64:error=EIO:when=2"}) {
    under.push_back("-e");
    under.push_back(inject);
  }
  const Outcome o = RunEditor({dir, -1, RLIM_INFINITY, under});
  EXPECT_TRUE(Shown(o.trace, "Write Error!")) << o.trace;
  EXPECT_EQ(ReadFile(dir + "/pic.48"), Old);
  EXPECT_TRUE(Leftovers(dir).empty());
  Remove(dir);
  RecordProperty("injected_failures", std::to_string(struck));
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

// Whether the process runs the editor's program yet (a forked child before
// its exec is still a copy of this one, with its handlers).
bool RunsTheEditor(pid_t pid) {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return !error && fs::equivalent(exe, PLOTIX_EXE, error);
}

// Wait until the editor handles SIGTERM (before, the signal ends it as any
// program); false when it ended first.
bool WaitUntilHandling(pid_t pid) {
  while (!RunsTheEditor(pid) || !InSet(SignalSet(pid, "SigCgt"), SIGTERM)) {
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
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
      EXPECT_TRUE(InSet(blocked, sig)) << "signal " << sig << " not held";
    EXPECT_EQ(ReadFile(dir + "/pic.48"), BigDrawing());
    EXPECT_TRUE(Leftovers(dir).empty());
    Remove(dir);
  }
  EXPECT_TRUE(caught) << "no save was seen in progress";
}

// The editor that strace started, once it runs (a child of strace that
// executes the editor's program).
pid_t TracedEditor(pid_t strace) {
  const std::string path = "/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) + "/children";
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < until) {
    std::ifstream in(path);
    for (pid_t child = 0; in >> child;) {
      std::error_code ec;
      const auto exe = fs::read_symlink("/proc/" + std::to_string(child) + "/exe", ec);
      if (!ec && fs::equivalent(exe, PLOTIX_EXE, ec)) return child;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

TEST(TerminationSignals, QuitDuringASlowedSaveEndsTheEditorAfterIt) {
  // Each sync of a save slowed to a fifth of a second by strace; SIGQUIT
  // while the temporary file is open waits for the save, then ends the
  // editor as the other signals do: 128 + 3, no core, the screenshot and
  // the record written.
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  std::string script = GetThenSaveAs({"pic.48"});
  for (int i = 0; i < 50; ++i) script += "key s\nkey Enter\n";
  const std::string dir = Scratch(script);
  WriteFile(dir + "/pic.48", Old);
  const pid_t strace =
      Start({dir,
             -1,
             RLIM_INFINITY,
             {"strace", "-f", "-qq", "-o", "calls.log", "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=200000"}});
  const pid_t editor = TracedEditor(strace);
  ASSERT_GT(editor, 0);
  bool sent = false;
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (!sent && Clock::now() < until && waitpid(strace, nullptr, WNOHANG) == 0) {
    for (const std::string& f : OpenFiles(editor))
      if (f.find("pic.48.plotix-") != std::string::npos) {
        kill(editor, SIGQUIT);
        sent = true;
        break;
      }
  }
  ASSERT_TRUE(sent) << "no save was seen in progress";
  const Outcome o = Finish(strace, dir);
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.exitCode, 128 + SIGQUIT);
  EXPECT_EQ(ReadFile(dir + "/calls.log").find("killed by"), std::string::npos);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_NE(e.path().filename().string().rfind("core", 0), 0u) << e.path();
  EXPECT_TRUE(fs::exists(dir + "/shot.png"));
  EXPECT_TRUE(fs::exists(dir + "/record.txt"));
  EXPECT_EQ(ReadFile(dir + "/pic.48"), BigDrawing());
  EXPECT_TRUE(Leftovers(dir).empty());
  Remove(dir);
}

TEST(TerminationSignals, SignalsNeverLeaveAPartOfASave) {
  // Two signals at many points of a run of saves, over an old file and under
  // new names: whatever the point, no temporary file is left, the old file
  // is whole or wholly new, and the editor ends with 128 + the signal.
  std::string script = GetThenSaveAs({"pic.48"});
  for (int i = 0; i < 60; ++i)
    script +=
        "key s\n" + Erase(6) + Typed("n" + std::to_string(i % 10) + ".48") + "key s\n" + Erase(6) + Typed("pic.48");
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
      {"a sparse gigabyte",
       [](const std::string& p) {
         std::ofstream(p).close();
         fs::resize_file(p, 1ull << 30);
       },
       3},
      {"the four lines, then a sparse gigabyte",
       [](const std::string& p) {
         WriteFile(p, DefaultOpt);
         fs::resize_file(p, 1ull << 30);
       },
       3},
      {"unreadable",
       [](const std::string& p) {
         WriteFile(p, "0\n");
         chmod(p.c_str(), 0);
       },
       13, true},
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
