// The safe save (a failed write never destroys the old file, whatever the
// file is), the termination hold around it, and the bounded head read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "system/files_io.h"
#include "support/file_faults.h"
#include "support/harness.h"

namespace plotix {
namespace {

namespace fs = std::filesystem;
using test::FillBlocks;
using test::FillInodes;
using test::MakeScratchDir;
using test::ReadFile;
using test::Tmpfs;
using test::WriteFile;

constexpr uid_t Nobody = 65534;

// Open, write, close: 0 saved, 1 could not open, 2 write error.
int Save(const std::string& name, const std::string& bytes) {
  SaveFile f;
  if (!SaveFileOpen(f, name)) return 1;
  SaveFileWrite(f, bytes);
  return SaveFileClose(f) ? 0 : 2;
}

std::size_t EntriesIn(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A file-size limit for the scope: writes beyond it fail with EFBIG, even
// for root.
struct SizeLimit {
  rlimit old{};
  explicit SizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

TEST(SafeSave, ReplacesOldFileKeepingItsPermissions) {
  std::string dir = MakeScratchDir(), name = dir + "/pic";
  EXPECT_EQ(Save(name, "new\r\n"), 0);
  EXPECT_EQ(ReadFile(name), "new\r\n");
  chmod(name.c_str(), 0640);
  EXPECT_EQ(Save(name, "newer"), 0);
  EXPECT_EQ(ReadFile(name), "newer");
  EXPECT_EQ(StatOf(name).st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(dir), 1u);  // no temporary file left behind
}

TEST(SafeSave, ReplacementKeepsOwnerGroupAndAttributes) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another owner";
  std::string dir = MakeScratchDir(), name = dir + "/pic";
  WriteFile(name, "old");
  ASSERT_EQ(chown(name.c_str(), Nobody, Nobody), 0);
  chmod(name.c_str(), 0604);
  const bool attributes = setxattr(name.c_str(), "user.plotix", "kept", 4, 0) == 0;
  const ino_t before = StatOf(name).st_ino;
  ASSERT_EQ(Save(name, "new"), 0);
  const struct stat st = StatOf(name);
  EXPECT_NE(st.st_ino, before);  // replaced, not written in place
  EXPECT_EQ(st.st_uid, Nobody);
  EXPECT_EQ(st.st_gid, Nobody);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (attributes) {
    char value[16] = {};
    EXPECT_EQ(getxattr(name.c_str(), "user.plotix", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
  EXPECT_EQ(ReadFile(name), "new");
}

TEST(SafeSave, SymbolicLinksLeadToTheFileThatIsReplaced) {
  std::string dir = MakeScratchDir();
  fs::create_directory(dir + "/real");
  WriteFile(dir + "/real/pic", "old");
  fs::create_symlink("real/pic", dir + "/hop");  // relative to the link's directory
  fs::create_symlink("hop", dir + "/link");      // a chain of two
  ASSERT_EQ(Save(dir + "/link", "new"), 0);
  EXPECT_EQ(ReadFile(dir + "/real/pic"), "new");
  EXPECT_TRUE(fs::is_symlink(dir + "/link"));
  EXPECT_TRUE(fs::is_symlink(dir + "/hop"));
  EXPECT_EQ(EntriesIn(dir + "/real"), 1u);
  // A link into nowhere makes the file it names.
  fs::create_symlink("real/made", dir + "/dangling");
  ASSERT_EQ(Save(dir + "/dangling", "made"), 0);
  EXPECT_EQ(ReadFile(dir + "/real/made"), "made");
  EXPECT_TRUE(fs::is_symlink(dir + "/dangling"));
}

TEST(SafeSave, HardLinkedFileIsWrittenInPlaceForEveryName) {
  std::string dir = MakeScratchDir(), name = dir + "/pic";
  WriteFile(name, std::string(10000, 'o'));
  ASSERT_EQ(link(name.c_str(), (dir + "/other").c_str()), 0);
  const ino_t before = StatOf(name).st_ino;
  ASSERT_EQ(Save(name, "shorter"), 0);
  EXPECT_EQ(ReadFile(name), "shorter");  // cut to the new length
  EXPECT_EQ(ReadFile(dir + "/other"), "shorter");
  EXPECT_EQ(StatOf(name).st_ino, before);
  EXPECT_EQ(StatOf(name).st_nlink, 2u);
  ASSERT_EQ(Save(name, std::string(20000, 'n')), 0);
  EXPECT_EQ(ReadFile(dir + "/other"), std::string(20000, 'n'));
}

TEST(SafeSave, FailedWriteLeavesEveryKindOfOldFileWhole) {
  // A file-size limit makes the write fail, for the replacement and in place.
  const std::string old = "old drawing\r\n";
  struct Case {
    const char* what;
    const char* saved;  // the name saved to; the old drawing is in pic
    void (*make)(const std::string& dir);
  } cases[] = {
      {"plain file", "pic", [](const std::string&) {}},
      {"symbolic link", "link", [](const std::string& d) { fs::create_symlink("pic", d + "/link"); }},
      {"hard link", "pic", [](const std::string& d) { fs::create_hard_link(d + "/pic", d + "/link"); }},
  };
  for (const Case& c : cases) {
    std::string dir = MakeScratchDir();
    WriteFile(dir + "/pic", old);
    c.make(dir);
    const std::size_t entries = EntriesIn(dir);
    int result = 0;
    {
      SizeLimit limit(100);
      result = Save(dir + "/" + c.saved, std::string(1000, 'x'));
    }
    EXPECT_EQ(result, 2) << c.what;
    EXPECT_EQ(ReadFile(dir + "/pic"), old) << c.what;
    EXPECT_EQ(StatOf(dir + "/pic").st_size, static_cast<off_t>(old.size())) << c.what;
    EXPECT_EQ(EntriesIn(dir), entries) << c.what << ": a file left behind";
  }
}

TEST(SafeSave, FailedSaveUnderANewNameLeavesNoFile) {
  std::string dir = MakeScratchDir();
  fs::create_symlink("made", dir + "/dangling");
  {
    SizeLimit limit(100);
    EXPECT_EQ(Save(dir + "/new", std::string(1000, 'x')), 2);
    EXPECT_EQ(Save(dir + "/dangling", std::string(1000, 'x')), 2);
  }
  EXPECT_FALSE(fs::exists(dir + "/new"));
  EXPECT_FALSE(fs::exists(dir + "/made"));
  EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST(SafeSave, NamesThatCannotBeWritten) {
  std::string dir = MakeScratchDir();
  EXPECT_EQ(Save(dir, "x"), 1);  // a directory
  EXPECT_EQ(Save(dir + "/no/such/dir/pic", "x"), 1);
  fs::create_symlink("loop", dir + "/loop");
  EXPECT_EQ(Save(dir + "/loop", "x"), 1);
  // Devices are written as they stand.
  EXPECT_EQ(Save("/dev/null", "x"), 0);
  EXPECT_EQ(Save("/dev/full", "x"), 2);
  // A FIFO, with no reader or with one, and a socket: refused without blocking.
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Save(fifo, "x"), 1);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Save(fifo, "x"), 1);
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0);  // nothing was written into it
  close(reader);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockName = dir + "/sock";
  std::strncpy(addr.sun_path, sockName.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  listen(sock, 1);
  EXPECT_EQ(Save(sockName, "x"), 1);
  close(sock);
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  std::string ro = dir + "/ro";
  WriteFile(ro, "keep");
  chmod(ro.c_str(), 0444);
  EXPECT_EQ(Save(ro, "x"), 1);
  EXPECT_EQ(ReadFile(ro), "keep");
}

TEST(SafeSave, DirectoryWithoutRoomForATempFileWritesInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories (the tmpfs test covers root)";
  std::string dir = MakeScratchDir(), name = dir + "/pic";
  WriteFile(name, "old");
  chmod(dir.c_str(), 0555);
  int result = Save(name, "new");
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(name), "new");
}

TEST(SafeSave, FullFileSystems) {
  // Each case on a fresh small tmpfs: the old file is 8 KiB; then the disk's
  // blocks are taken, or its inodes (no temporary file can be made), or both.
  struct Case {
    const char* what;
    bool hardLink, blocks, inodes;
    std::size_t newSize;
    int result;  // of the save
  } cases[] = {
      {"no room, replacement", false, true, false, 20000, 2},
      {"no room, in place", true, true, false, 20000, 2},
      {"no room for a copy, fits the old blocks", false, true, false, 4000, 0},
      {"no free inode: in place", false, false, true, 20000, 0},
      {"no free inode, hard link", true, false, true, 20000, 0},
      {"no free inode or block", false, true, true, 20000, 2},
  };
  const std::string base = MakeScratchDir();
  for (const Case& c : cases) {
    Tmpfs disk(base + "/disk", "size=64k,nr_inodes=64");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (not root?)";
    const std::string name = disk.path + "/pic", old(8192, 'o');
    WriteFile(name, old);
    if (c.hardLink) {
      ASSERT_EQ(link(name.c_str(), (disk.path + "/other").c_str()), 0);
    }
    if (c.blocks) FillBlocks(disk.path);
    if (c.inodes) FillInodes(disk.path);
    const std::size_t entries = EntriesIn(disk.path);
    const std::string bytes(c.newSize, 'n');
    EXPECT_EQ(Save(name, bytes), c.result) << c.what;
    EXPECT_EQ(ReadFile(name), c.result == 0 ? bytes : old) << c.what;
    EXPECT_EQ(EntriesIn(disk.path), entries) << c.what;
    // A new name on a full disk: nothing is left of it.
    EXPECT_NE(Save(disk.path + "/new", std::string(20000, 'n')), 0) << c.what;
    EXPECT_FALSE(fs::exists(disk.path + "/new")) << c.what;
  }
}

// The hold keeps a termination signal out of the save's system calls and
// delivers it when the save ends; this test's own handler stands in for the
// program's.
volatile std::sig_atomic_t seen = 0;
extern "C" void NoteForTest(int sig) { seen = sig; }

TEST(SafeSave, TerminationSignalsWaitForTheEndOfTheSave) {
  struct sigaction mine {
  }, before{};
  mine.sa_handler = NoteForTest;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGTERM, &mine, &before);
  seen = 0;
  std::string dir = MakeScratchDir();
  {
    SaveFile f;
    ASSERT_TRUE(SaveFileOpen(f, dir + "/pic"));
    raise(SIGTERM);
    SaveFileWrite(f, "bytes");
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(SaveFileClose(f));
  }
  EXPECT_EQ(seen, SIGTERM);
  // A save abandoned without Close removes the file it made and ends the hold.
  seen = 0;
  {
    SaveFile f;
    ASSERT_TRUE(SaveFileOpen(f, dir + "/abandoned"));
    raise(SIGTERM);
  }
  EXPECT_EQ(seen, SIGTERM);
  EXPECT_FALSE(fs::exists(dir + "/abandoned"));
  sigaction(SIGTERM, &before, nullptr);
}

TEST(OpenForReading, TakesOnlyRegularFiles) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/f", "abc");
  EXPECT_NE(OpenForReading(dir + "/f"), nullptr);
  EXPECT_EQ(OpenForReading(dir + "/missing"), nullptr);
  EXPECT_EQ(OpenForReading(dir), nullptr);
  EXPECT_EQ(OpenForReading(""), nullptr);
  // A device never ends (Get would read forever after clearing the drawing)
  // and a pipe without a writer blocks the open.
  EXPECT_EQ(OpenForReading("/dev/zero"), nullptr);
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  EXPECT_EQ(OpenForReading(dir + "/pipe"), nullptr);
}

bool HasNewline(const std::string& s) { return s.find('\n') != std::string::npos; }

TEST(ReadFileHead, ReadsOnlyAsFarAsNeededAndNeverBeyondTheLimit) {
  std::string dir = MakeScratchDir(), name = dir + "/f";
  {
    // A first line, then a gigabyte of nothing (sparse).
    std::ofstream out(name, std::ios::binary);
    out << "line\n";
  }
  fs::resize_file(name, std::uintmax_t{1} << 30);
  std::string out;
  ASSERT_EQ(ReadFileHead(name, 1 << 20, HasNewline, out), 0);
  EXPECT_EQ(out.substr(0, 5), "line\n");
  EXPECT_LE(out.size(), 4096u);  // the first piece held it
  ASSERT_EQ(ReadFileHead(name, 10000, nullptr, out), 0);
  EXPECT_EQ(out.size(), 10000u);
  WriteFile(name, "short");
  ASSERT_EQ(ReadFileHead(name, 10000, HasNewline, out), 0);
  EXPECT_EQ(out, "short");
}

TEST(ReadFileHead, ErrorNumbers) {
  std::string dir = MakeScratchDir();
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir + "/zero");
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {dir + "/missing", ENOENT},
      {dir, EISDIR},
      {dir + "/zero", EINVAL},  // not even opened
      {dir + "/fifo", EINVAL},  // would block the open
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(ReadFileHead(c.path, 100, nullptr, out), c.error) << c.path;
    EXPECT_EQ(out, "") << c.path;
  }
  if (geteuid() == 0) GTEST_SKIP() << "root reads unreadable files";
  WriteFile(dir + "/locked", "x");
  chmod((dir + "/locked").c_str(), 0);
  std::string out;
  EXPECT_EQ(ReadFileHead(dir + "/locked", 100, nullptr, out), EACCES);
}

}  // namespace
}  // namespace plotix
