// The places a configuration file is looked for, and the search through them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "system/config_paths.h"
#include "support/harness.h"

namespace plotix {
namespace {

using Places = std::vector<std::string>;

// One environment and the exact list wanted from it. As the cases fill it, env holds the XDG
// config home, the home directory and the program's own path, in that order.
struct CandidatesCase {
  const char* name;
  ConfigEnvironment env;
  Places expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CandidatesCase; a failure then shows the case's name instead of its raw bytes.
void PrintTo(const CandidatesCase& c, std::ostream* os) { *os << c.name; }

class ConfigCandidatesTest : public ::testing::TestWithParam<CandidatesCase> {};

TEST_P(ConfigCandidatesTest, ListsThePlacesInOrder) {
  EXPECT_EQ(ConfigCandidates("PLOTIX.opt", GetParam().env), GetParam().expected);
}

// The shared place comes from the program's path: /opt/p/bin/plotix loses bin/plotix and gains
// share/plotix, giving /opt/p/share/plotix/PLOTIX.opt. An empty string adds no place, so the last
// case keeps just the bare name. Case names become test names and must be unique, with letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Environments, ConfigCandidatesTest,
                         ::testing::Values(CandidatesCase{"Installed",
                                                          {"", "/home/u", "/usr/bin/plotix"},
                                                          {"PLOTIX.opt", "/home/u/.config/plotix/PLOTIX.opt",
                                                           "/usr/share/plotix/PLOTIX.opt"}},
                                           CandidatesCase{"XdgConfigHomeBeforeHome",
                                                          {"/cfg", "/home/u", "/opt/p/bin/plotix"},
                                                          {"PLOTIX.opt", "/cfg/plotix/PLOTIX.opt",
                                                           "/opt/p/share/plotix/PLOTIX.opt"}},
                                           CandidatesCase{"RelativeXdgConfigHomeIgnored",
                                                          {"cfg", "/home/u", ""},
                                                          {"PLOTIX.opt", "/home/u/.config/plotix/PLOTIX.opt"}},
                                           CandidatesCase{"UnpackedPackage",
                                                          {"", "", "/tmp/x/usr/bin/plotix"},
                                                          {"PLOTIX.opt", "/tmp/x/usr/share/plotix/PLOTIX.opt"}},
                                           CandidatesCase{"NothingKnown", {"", "", ""}, {"PLOTIX.opt"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// The places are filled from last to first, so each check shows an earlier entry winning while the
// later ones still exist.
TEST(FirstExisting, TakesTheFirstEntryThatExistsWhateverItIs) {
  const std::string dir = test::MakeScratchDir();
  const Places places{dir + "/a/PLOTIX.opt", dir + "/b/PLOTIX.opt", dir + "/c/PLOTIX.opt"};
  // With no entry at all the answer is an empty string.
  EXPECT_EQ(FirstExisting(places), "");
  std::filesystem::create_directories(dir + "/c");
  test::WriteFile(places[2], "0\n");
  EXPECT_EQ(FirstExisting(places), places[2]);
  // A directory or a dangling link by that name is found, so that reading it
  // fails with its own error instead of falling through to another file.
  std::filesystem::create_directories(places[1]);
  EXPECT_EQ(FirstExisting(places), places[1]);
  std::filesystem::create_directories(dir + "/a");
  // The link's target is missing, so a check that follows links would pass over it; the link
  // itself has to count.
  ASSERT_EQ(symlink("nowhere", places[0].c_str()), 0);
  EXPECT_EQ(FirstExisting(places), places[0]);
  // A path through a plain file is no entry at all.
  EXPECT_EQ(FirstExisting({places[2] + "/PLOTIX.opt"}), "");
}

// The bare name gets "./" in front, while the absolute path stays as it is.
TEST(JoinPlaces, MarksTheCurrentDirectory) {
  EXPECT_EQ(JoinPlaces({"PLOTIX.opt", "/cfg/plotix/PLOTIX.opt"}), "./PLOTIX.opt, /cfg/plotix/PLOTIX.opt");
}

}  // namespace
}  // namespace plotix
