// The host's text mode: a child program on the text screen with the script's
// keys, the editor's interrupts ignored meanwhile, the last contents traced.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "device/graphics.h"
#include "host/host.h"
#include "host/replay.h"
#include "support/harness.h"

namespace plotix {
namespace {

// A headless host in text mode whose input is `script`, tracing to `trace`.
struct TextHost {
  explicit TextHost(const std::string& script) {
    HostOptions o;
    o.headless = true;
    std::string error;
    EXPECT_TRUE(HostStart(host, o, error));
    EXPECT_TRUE(ParseReplay(script, *host.replay, error)) << error;
    host.trace = &trace;
    HostHideDisplay(host);
  }
  Host host;
  Graphics g;
  std::ostringstream trace;
};

TEST(HostChild, RunsOnTheTextScreenWhileTheEditorIgnoresInterrupts) {
  const std::string dir = test::MakeScratchDir();
  std::filesystem::copy_file(PLOTIX_SOURCE_DIR "/tests/files/record-args.sh", dir + "/rec");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  TextHost t("");
  HostWriteText(t.host, "");
  HostWriteText(t.host, "    banner");
  int status = -1;
  struct sigaction before {
  }, now{};
  sigaction(SIGQUIT, nullptr, &before);
  // The stand-in interrupts and quits its parent, this test, which survives.
  ASSERT_EQ(HostRunChild(t.host, dir + "/rec", {"take plotix.ini, send a b"}, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(test::ReadFile(dir + "/arg.txt"), "take plotix.ini, send a b");
  sigaction(SIGQUIT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before.sa_handler);  // restored after the child
  HostShowDisplay(t.host, t.g);
  EXPECT_EQ(t.trace.str(), "screen: \nscreen:     banner\n");  // rows up to the last one written
  EXPECT_EQ(t.host.text, nullptr);
}

TEST(HostChild, ScriptKeysGoToTheChildOnlyWhileItRuns) {
  TextHost t("text echo hi\nkey Enter\ntext exit\nkey Enter\nkey x\n");
  int status = -1;
  ASSERT_EQ(HostRunChild(t.host, "/bin/sh", {}, status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(t.host.replay->next, t.host.replay->events.size() - 1);  // "x" is left for the editor
  HostShowDisplay(t.host, t.g);
  // The output's own line; behind the prompt if the keys came before it.
  const std::string trace = t.trace.str();
  EXPECT_TRUE(trace.find("\nscreen: hi\n") != std::string::npos ||
              trace.find("\nscreen: # hi\n") != std::string::npos ||
              trace.find("\nscreen: $ hi\n") != std::string::npos)
      << trace;
}

TEST(HostChild, ShortTransferLeavesTheFollowingKeysToTheEditor) {
  TextHost t("key s\nkey Enter\n");
  int status = -1;
  ASSERT_EQ(HostRunChild(t.host, "/bin/sh", {"-c", "echo cannot open the line; exit 1"}, status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(t.host.replay->next, 0u);
}

TEST(HostChild, RunningOutOfScriptEndsTheChildsInput) {
  // Ending a half-typed line takes a second end of file.
  for (const std::string end : {"key Enter\n", "text ech\n"}) {
    TextHost t("text echo one\nkey Enter\n" + end);
    int status = -1;
    ASSERT_EQ(HostRunChild(t.host, "/bin/sh", {"-c", "while read x; do $x; done; echo end"}, status), 0);
    EXPECT_EQ(status, 0);
    HostFinish(t.host, t.g);  // the end writes what was on the screen
    EXPECT_NE(t.trace.str().find("\nscreen: one\n"), std::string::npos) << t.trace.str();
    EXPECT_NE(t.trace.str().find("end\n"), std::string::npos) << t.trace.str();
  }
}

TEST(HostChild, ProgramEndWritesTheScreenOfAChildCutShort) {
  TextHost t("");
  HostWriteText(t.host, "last words");
  HostFinish(t.host, t.g);
  EXPECT_EQ(t.trace.str(), "screen: last words\n");
}

TEST(HostChild, FailedStartGivesTheErrorNumber) {
  TextHost t("");
  int status = -1;
  EXPECT_EQ(HostRunChild(t.host, "no-such-program", {}, status), ENOENT);
  EXPECT_EQ(status, -1);
}

TEST(HostText, WaitForKeyTakesOneWholeKey) {
  TextHost t("key F1\nkey x\n");
  HostWaitForKey(t.host, t.g);
  EXPECT_EQ(HostReadKey(t.host, t.g), 'x');
}

}  // namespace
}  // namespace plotix
