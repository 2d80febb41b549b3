// Reading PLOTIX.opt: the four lines, the error numbers of unreadable files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "shell/settings.h"
#include "shell/startup.h"
#include "support/harness.h"

namespace plotix {
namespace {

// One settings file as text and what parsing it gives. With a code other than 0 the remaining
// fields are not compared.
struct SettingsCase {
  const char* name;
  std::string text;
  int code;
  int16_t driver;
  std::string shell, transfer, bgi;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

// Runs the same check over the table below, one named test per row.
class ParseSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ParseSettingsTest, ReadsDriverAndPaths) {
  const SettingsCase& c = GetParam();
  Settings s;
  // Parsing must overwrite what was there: the rows with no shell line expect an empty path, not
  // this one.
  s.ShellPath = "stale";
  std::string error;
  ASSERT_EQ(ParseSettings(s, c.text, error), c.code);
  // A failed parse has to name the file in its message; the settings themselves are not looked at.
  if (c.code != 0) {
    EXPECT_NE(error.find("PLOTIX.opt"), std::string::npos) << error;
    return;
  }
  EXPECT_EQ(s.GraphDriver, c.driver);
  // The mode is not in the file; it follows from the driver number.
  EXPECT_EQ(s.GraphMode, ModeForDriver(c.driver));
  EXPECT_EQ(s.ShellPath, c.shell);
  EXPECT_EQ(s.TransferPath, c.transfer);
  EXPECT_EQ(s.BgiPath, c.bgi);
}

// Ten characters over the 40 that a path keeps. The rest of the line is dropped, so "next" is
// still read as the following path.
const std::string Fifty(50, 'p');

// The number may follow empty lines and blanks, may have a sign or a $ for hexadecimal, and must
// end at a blank, a line end or the end of the file; otherwise the code is 106. It is kept in 16
// bits: 65545 - 65536 = 9, while a value beyond 32 bits is an error. Character 26 ends the file,
// and missing lines give 0 or empty paths without an error. In CtrlZBeforeNumber the literal is
// split because \x1a9 would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSettingsTest,
    ::testing::Values(SettingsCase{"Empty", "", 0, 0, "", "", ""},
                      SettingsCase{"Typical", "9\r\n/bin/sh\r\n/usr/bin/kermit\r\n/bgi\r\nextra\r\n", 0, 9, "/bin/sh",
                                   "/usr/bin/kermit", "/bgi"},
                      SettingsCase{"LfLineEnds", "3\n/bin/sh\nk\n", 0, 3, "/bin/sh", "k", ""},
                      SettingsCase{"TextAfterBlank", "9 VGA please\nsh\n", 0, 9, "sh", "", ""},
                      SettingsCase{"TabAfterNumber", "4\tEGA64\nsh\n", 0, 4, "sh", "", ""},
                      SettingsCase{"LetterAfterDigits", "9x\nsh\n", 106, 0, "", "", ""},
                      SettingsCase{"CommaAfterDigits", "9,\n", 106, 0, "", "", ""},
                      SettingsCase{"SignOnly", "-\n", 106, 0, "", "", ""},
                      SettingsCase{"DollarOnly", "$\n", 106, 0, "", "", ""},
                      SettingsCase{"BadHexDigit", "$1G\n", 106, 0, "", "", ""},
                      SettingsCase{"Hex", "$A\n", 0, 10, "", "", ""}, SettingsCase{"Signs", "+3\n", 0, 3, "", "", ""},
                      SettingsCase{"Negative", "-1\n", 0, -1, "", "", ""},
                      SettingsCase{"Beyond32Bits", "99999999999\n", 106, 0, "", "", ""},
                      SettingsCase{"WrapsTo16Bits", "65545\n", 0, 9, "", "", ""},
                      SettingsCase{"LeadingEmptyLines", "\r\n\r\n   \r\n  1\r\na\r\nb\r\nc\r\n", 0, 1, "a", "b", "c"},
                      SettingsCase{"LongPathCut", "0\n" + Fifty + "\nnext\n", 0, 0, std::string(40, 'p'), "next", ""},
                      SettingsCase{"TrailingBlanksKept", "0\r\nsh  \r\n", 0, 0, "sh  ", "", ""},
                      SettingsCase{"CtrlZEndsFile", "2\r\nsh\x1a\r\nnever\r\n", 0, 2, "sh", "", ""},
                      SettingsCase{"CtrlZBeforeNumber",
                                   "\x1a"
                                   "9\n",
                                   0, 0, "", "", ""},
                      SettingsCase{"NumberAtEndOfFile", "5", 0, 5, "", "", ""}),
    [](const auto& c) { return std::string(c.param.name); });

// The index is the driver number. Numbers such as -1 and 10 parse without an error, so drivers
// with no mode of their own, negative ones included, must give 0.
TEST(ModeForDriver, FollowsTheDriverTable) {
  const int16_t expected[] = {0, 4, 4, 1, 1, 3, 0, 0, 5, 1, 0, 0};
  for (int16_t d = 0; d < 12; ++d) EXPECT_EQ(ModeForDriver(d), expected[d]) << "driver " << d;
  EXPECT_EQ(ModeForDriver(-4), 0);
}

// The missing file has to be tried before the end of this test, which creates it under the same
// path.
TEST(ReadSettings, UnreadableFilesGiveTheirErrorNumber) {
  const std::string dir = test::MakeScratchDir();
  mkfifo((dir + "/fifo").c_str(), 0600);
  // Through a link, so the kind of file must be judged by the target. /dev/zero has no end, and
  // reading it whole would never finish.
  std::filesystem::create_symlink("/dev/zero", dir + "/zero");
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {dir + "/PLOTIX.opt", 2},  // missing
      {dir, 21},                 // a directory
      {dir + "/zero", 22},       // a device: not read at all
      {dir + "/fifo", 22},       // a FIFO: not opened (it would block)
  };
  for (const Case& c : cases) {
    Settings s;
    std::string error;
    EXPECT_EQ(ReadSettings(s, c.path, error), c.code) << c.path;
    EXPECT_EQ(error, "Runtime error " + std::to_string(c.code) + ": cannot read " + c.path);
  }
  Settings s;
  std::string error;
  test::WriteFile(dir + "/PLOTIX.opt", "8\r\n/bin/sh\r\n");
  ASSERT_EQ(ReadSettings(s, dir + "/PLOTIX.opt", error), 0);
  EXPECT_EQ(s.GraphDriver, 8);
  // Driver 8 has mode 5 in the driver table.
  EXPECT_EQ(s.GraphMode, 5);
  EXPECT_EQ(s.ShellPath, "/bin/sh");
}

TEST(ReadSettings, ReadsTheFourLinesOfAHugeFile) {
  // The four lines, then a gigabyte of zeros (sparse): read quickly, as the
  // lines alone would be.
  const std::string dir = test::MakeScratchDir(), name = dir + "/PLOTIX.opt";
  // Mixes line ends on purpose: CR LF, a lone LF, and a lone CR, which must end "bgi" before
  // "rest".
  test::WriteFile(name, "\r\n 9 x\r\nsh\r\nsend\nbgi\rrest");
  // Growing a file this way fills it with zeros, here up to 1 GiB.
  std::filesystem::resize_file(name, std::uintmax_t{1} << 30);
  Settings s;
  std::string error;
  ASSERT_EQ(ReadSettings(s, name, error), 0) << error;
  EXPECT_EQ(s.GraphDriver, 9);
  EXPECT_EQ(s.ShellPath, "sh");
  EXPECT_EQ(s.TransferPath, "send");
  EXPECT_EQ(s.BgiPath, "bgi");
  // Zeros alone are blanks: an empty settings file.
  std::filesystem::resize_file(name, 0);
  // Cutting to 0 first is what removes the text; the file already has this size, so growing alone
  // would change nothing.
  std::filesystem::resize_file(name, std::uintmax_t{1} << 30);
  ASSERT_EQ(ReadSettings(s, name, error), 0);
  // The same Settings is used again, so the 9 and "sh" of the first read must be replaced.
  EXPECT_EQ(s.GraphDriver, 0);
  EXPECT_EQ(s.ShellPath, "");
}

}  // namespace
}  // namespace plotix
