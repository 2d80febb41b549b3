// The safe save: a failed write never destroys the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/files_io.h"
#include "support/harness.h"

namespace plotix {
namespace {

using test::MakeScratchDir;
using test::ReadFile;
using test::WriteFile;

// Open, write, close: 0 saved, 1 could not open, 2 write error.
int Save(const std::string& name, const std::string& bytes) {
  SaveFile f;
  if (!SaveFileOpen(f, name)) return 1;
  SaveFileWrite(f, bytes);
  return SaveFileClose(f) ? 0 : 2;
}

std::size_t EntriesIn(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(SafeSave, ReplacesOldFileKeepingItsPermissions) {
  std::string dir = MakeScratchDir(), name = dir + "/pic";
  EXPECT_EQ(Save(name, "new\r\n"), 0);
  EXPECT_EQ(ReadFile(name), "new\r\n");
  chmod(name.c_str(), 0640);
  EXPECT_EQ(Save(name, "newer"), 0);
  EXPECT_EQ(ReadFile(name), "newer");
  struct stat st{};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(dir), 1u);  // no temporary file left behind
}

TEST(SafeSave, FailedWriteLeavesOldFileWhole) {
  // A file size limit makes the write fail part way, even for root.
  std::string dir = MakeScratchDir(), name = dir + "/pic";
  WriteFile(name, "old drawing\r\n");
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old{}, small{};
  getrlimit(RLIMIT_FSIZE, &old);
  small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = Save(name, std::string(1000, 'x'));
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(ReadFile(name), "old drawing\r\n");
  EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST(SafeSave, NamesThatCannotBeWritten) {
  std::string dir = MakeScratchDir();
  EXPECT_EQ(Save(dir, "x"), 1);                     // a directory
  EXPECT_EQ(Save(dir + "/no/such/dir/pic", "x"), 1);
  EXPECT_EQ(Save("/dev/full", "x"), 2);             // in place on a device: write fails
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files and directories";
  std::string ro = dir + "/ro";
  WriteFile(ro, "keep");
  chmod(ro.c_str(), 0444);
  EXPECT_EQ(Save(ro, "x"), 1);
  EXPECT_EQ(ReadFile(ro), "keep");
}

TEST(SafeSave, DirectoryWithoutRoomForATempFileWritesInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  std::string dir = MakeScratchDir(), name = dir + "/pic";
  WriteFile(name, "old");
  chmod(dir.c_str(), 0555);
  int result = Save(name, "new");
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(name), "new");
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

}  // namespace
}  // namespace plotix
