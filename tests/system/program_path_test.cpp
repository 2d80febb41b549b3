// Which file a program line starts: the line as it stands wherever it did
// before, else found on PATH, else beside the running program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/harness.h"
#include "system/program_path.h"

namespace plotix {
namespace {

TEST(ProgramToStart, RunsTheLineAsItStandsFirstThenLooksOnPathThenBesideTheProgram) {
  const std::string d = test::MakeScratchDir();
  for (const char* dir : {"/cwd", "/a", "/b", "/bin", "/b/dir"}) mkdir((d + dir).c_str(), 0755);
  const auto place = [&](const std::string& path, mode_t mode) {
    test::WriteFile(d + path, "#!/bin/sh\n");
    chmod((d + path).c_str(), mode);
  };
  place("/cwd/here", 0644);  // in the current directory, even not executable
  place("/b/here", 0755);
  place("/a/send", 0644);  // not executable: passed over
  place("/b/send", 0755);
  place("/bin/send", 0755);  // beside the program too: PATH comes first
  place("/bin/beside", 0755);
  place("/a/plain", 0755);
  place("/bin/plotix", 0755);
  mkdir((d + "/a/dir").c_str(), 0755);  // a directory of that name: passed over
  place("/b/dir/x", 0755);
  ProgramEnvironment env;
  env.path = d + "/a::" + d + "/b";
  env.pathSet = true;
  env.exePath = d + "/bin/plotix";
  env.currentDir = d + "/cwd";
  const struct {
    std::string line, expected;
  } cases[] = {
      {"/bin/sh", "/bin/sh"},  // a path: as it stands
      {"../tools/plotix-kermit", "../tools/plotix-kermit"},
      {"sub/send", "sub/send"},  // a slash anywhere, even where nothing is
      {"", ""},
      {"here", "here"},         // a file in the current directory wins
      {"send", d + "/b/send"},  // the first executable one on PATH
      {"plain", d + "/a/plain"},
      {"beside", d + "/bin/beside"},  // none on PATH: the program's own folder
      {"dir", "dir"},                 // only directories of that name
      {"missing", "missing"},         // nowhere: as it stands, failing as before
      {"with blank", "with blank"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramToStart(c.line, env), c.expected) << c.line;

  // Without PATH the default folders are searched; with no program path, no
  // folder of its own.
  ProgramEnvironment bare;
  bare.currentDir = d + "/cwd";
  EXPECT_EQ(ProgramToStart("sh", bare), "/bin/sh");
  EXPECT_EQ(ProgramToStart("beside", bare), "beside");
  // An empty PATH is no default: only the program's folder.
  bare.pathSet = true;
  bare.exePath = env.exePath;
  EXPECT_EQ(ProgramToStart("send", bare), d + "/bin/send");
}

}  // namespace
}  // namespace plotix
