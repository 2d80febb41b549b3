// Starting child programs: no shell, one argument as given, the interrupt
// keys belonging to the child, the system's error number for a failed start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "platform/process.h"
#include "support/harness.h"

namespace plotix {
namespace {

using test::ReadFile;

std::string RecorderIn(const std::string& dir) {
  std::string path = dir + "/rec";
  std::filesystem::copy_file(PLOTIX_SOURCE_DIR "/tests/files/record-args.sh", path);
  return path;
}

TEST(ChildProgram, ArgumentArrivesAsOneStringOfBytes) {
  std::string dir = test::MakeScratchDir();
  std::string rec = RecorderIn(dir);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const std::string arg = "take plotix.ini, send -my \"pic\"; $HOME 'x' `id` \t\xe9";
  struct sigaction before{};
  sigaction(SIGINT, nullptr, &before);
  EXPECT_EQ(RunChildProgram(rec, {arg}), 0);
  EXPECT_EQ(ReadFile(dir + "/args.count"), "1");
  EXPECT_EQ(ReadFile(dir + "/arg.txt"), arg);
  // The child started with SIGINT (bit 1) and SIGQUIT (bit 2) not ignored,
  // and the editor survived the child's interrupts.
  unsigned long ignored = std::stoul(ReadFile(dir + "/sigign.txt"), nullptr, 16);
  EXPECT_EQ(ignored & 0x6ul, 0ul);
  struct sigaction now{};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before.sa_handler);  // restored after the child
}

TEST(ChildProgram, NoArgumentsForTheShell) {
  std::string dir = test::MakeScratchDir();
  std::string rec = RecorderIn(dir);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  EXPECT_EQ(RunChildProgram(rec, {}), 0);  // started, though it exits 1
  EXPECT_EQ(ReadFile(dir + "/args.count"), "0");
}

TEST(ChildProgram, FailedStartGivesTheErrorNumber) {
  std::string dir = test::MakeScratchDir();
  EXPECT_EQ(RunChildProgram(dir + "/missing", {"x"}), ENOENT);
  EXPECT_EQ(RunChildProgram("", {}), ENOENT);
  test::WriteFile(dir + "/plain", "#!/bin/sh\n");
  chmod((dir + "/plain").c_str(), 0644);
  EXPECT_EQ(RunChildProgram(dir + "/plain", {}), EACCES);  // even for root
  // A name without a directory is not looked up on PATH.
  EXPECT_EQ(RunChildProgram("sh", {}), ENOENT);
}

}  // namespace
}  // namespace plotix
