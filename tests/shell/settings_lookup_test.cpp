// Where the real executable finds PLOTIX.opt: the current directory, then the
// user's configuration directory, then share/plotix beside its own bin/.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/harness.h"

namespace plotix {
namespace {

namespace fs = std::filesystem;

constexpr const char* Good = "0\n/bin/sh\n/bin/true\n\n";
constexpr const char* Wrong = "9x\n";  // malformed: exit 106 if this one is read

// A copy of the executable in ROOT/prefix/bin, run from ROOT/cwd with HOME
// at ROOT/home; each file named is written first ("" removes it).
struct Layout {
  std::string root = test::MakeScratchDir();
  std::string exe = root + "/prefix/bin/plotix";
  Layout() {
    for (const char* d : {"/prefix/bin", "/prefix/share/plotix", "/cwd", "/home/.config/plotix", "/xdg/plotix"})
      fs::create_directories(root + d);
    fs::copy_file(PLOTIX_EXE, exe);
  }
  void Put(const std::string& relative, const std::string& text) {
    if (text.empty()) fs::remove(root + relative);
    else test::WriteFile(root + relative, text);
  }
  // Exit code of an empty replay; stderr in `err`.
  int Run(bool withXdg, std::string& err) {
    const std::string xdg = withXdg ? "XDG_CONFIG_HOME='" + root + "/xdg' " : "";
    const std::string cmd = "cd '" + root + "/cwd' && : >script.txt && env -u XDG_CONFIG_HOME HOME='" + root +
                            "/home' " + xdg + "timeout 60 '" + exe +
                            "' --headless --replay script.txt </dev/null >/dev/null 2>err.txt";
    int status = std::system(cmd.c_str());
    err = test::ReadFile(root + "/cwd/err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(SettingsLookup, TakesTheFirstPlaceThatHasTheFile) {
  constexpr int Started = 3;  // the replay ran out: the settings were read
  Layout l;
  std::string err;
  l.Put("/prefix/share/plotix/PLOTIX.opt", Good);
  EXPECT_EQ(l.Run(true, err), Started) << "installed: " << err;
  l.Put("/home/.config/plotix/PLOTIX.opt", Good);
  l.Put("/prefix/share/plotix/PLOTIX.opt", Wrong);
  EXPECT_EQ(l.Run(false, err), Started) << "~/.config: " << err;
  l.Put("/xdg/plotix/PLOTIX.opt", Good);
  l.Put("/home/.config/plotix/PLOTIX.opt", Wrong);
  EXPECT_EQ(l.Run(true, err), Started) << "XDG_CONFIG_HOME before ~/.config: " << err;
  l.Put("/cwd/PLOTIX.opt", Good);
  l.Put("/xdg/plotix/PLOTIX.opt", Wrong);
  EXPECT_EQ(l.Run(true, err), Started) << "current directory first: " << err;
}

TEST(SettingsLookup, NoneFoundExitsTwoNamingThePlaces) {
  Layout l;
  std::string err;
  EXPECT_EQ(l.Run(true, err), 2);
  for (const std::string& place :
       {std::string("./PLOTIX.opt"), l.root + "/xdg/plotix/PLOTIX.opt", l.root + "/prefix/share/plotix/PLOTIX.opt"})
    EXPECT_NE(err.find(place), std::string::npos) << place << " not in: " << err;
}

}  // namespace
}  // namespace plotix
