/*
 * Drives the host layer by hand, with no window: a script or a device event goes in, and the
 * keyboard, motion and button polls are then called one by one and their answers compared. A poll
 * can move the script on, so the order of the calls inside a test is itself what is tested. The
 * device tests use a bare Host with no script and route events into it directly. The last test
 * runs the whole executable twice and compares the outcomes.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/replay.h"
#include "platform/window.h"
#include "support/harness.h"

namespace plotix {
namespace {

// A headless host whose input is the given script.
struct ScriptedHost {
  // The script is parsed straight into the host after HostStart, so no replay file is needed,
  // while the record path has to be in the options before the start.
  explicit ScriptedHost(const std::string& script, bool mouse = true, const std::string& record = "") {
    HostOptions o;
    o.headless = true;
    o.noMouse = !mouse;
    o.recordPath = record;
    std::string error;
    EXPECT_TRUE(HostStart(h, o, error)) << error;
    h.replay = std::make_unique<Replay>();
    EXPECT_TRUE(ParseReplay(script, *h.replay, error)) << error;
  }
  bool Waiting() { return HostKeyWaiting(h, g); }
  int Read() { return HostReadKey(h, g); }
  std::pair<int, int> Motion() {
    int16_t dx = 0, dy = 0;
    HostMouseMotion(h, g, dx, dy);
    return {dx, dy};
  }
  int Presses(int b) { return HostMousePresses(h, g, b); }
  Host h;
  Graphics g;
};

TEST(HostReplay, EachEventWaitsUntilTheOneBeforeIsTaken) {
  ScriptedHost s("key a\nmove 3 -2\nclick right 2\nclick left\nkey b");
  EXPECT_TRUE(s.Waiting());
  EXPECT_EQ(s.Motion(), std::make_pair(0, 0));  // the key comes first
  EXPECT_EQ(s.Read(), 'a');
  // The motion after the key is not seen by the mouse poll of the same pass.
  EXPECT_EQ(s.Motion(), std::make_pair(0, 0));
  // Asking the keyboard twice in a row is not a whole pass: the motion stays at the front, and the
  // right button poll below still gets nothing.
  EXPECT_FALSE(s.Waiting());  // a mouse event is next
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Presses(1), 0);  // motion comes before the clicks
  EXPECT_EQ(s.Motion(), std::make_pair(3, -2));
  EXPECT_EQ(s.Presses(1), 0);  // the click waits for the next pass
  // This keyboard poll opens the next pass. Before it the right button gave 0 although its click
  // had come to the front, after it the same poll gives 2.
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Motion(), std::make_pair(0, 0));
  EXPECT_EQ(s.Presses(0), 0);  // the right click is next
  EXPECT_EQ(s.Presses(1), 2);
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Presses(0), 1);
  EXPECT_TRUE(s.Waiting());
  EXPECT_EQ(s.Read(), 'b');
}

// The arc entry polls the keyboard, the left button and the motion, never the
// right button: a right click in its script must not stall the replay.
TEST(HostReplay, AMouseEventNoPollTakesIsCountedAfterAWholePass) {
  ScriptedHost s("click right\nkey x");
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Presses(0), 0);
  EXPECT_EQ(s.Motion(), std::make_pair(0, 0));
  EXPECT_FALSE(s.Waiting());  // the driver counts the click now
  EXPECT_TRUE(s.Waiting());
  EXPECT_EQ(s.Read(), 'x');
  // A click that was counted is not lost: a later poll of its button still collects it.
  EXPECT_EQ(s.Presses(1), 1);
}

TEST(HostReplay, ExtendedKeysComeAsZeroThenScanCode) {
  ScriptedHost s("key Left\nkey F10");
  EXPECT_TRUE(s.Waiting());
  EXPECT_EQ(s.Read(), 0);
  // The scan code is a byte of its own, so a key still waits after the zero was read.
  EXPECT_TRUE(s.Waiting());
  EXPECT_EQ(s.Read(), 75);
  EXPECT_EQ(s.Read(), 0);
  EXPECT_EQ(s.Read(), 68);
}

TEST(HostReplay, BlockingReadCountsMouseEventsOnTheWay) {
  ScriptedHost s("move 1 1\nclick left\nmove 2 0\nkey x");
  // The read may not stop at the mouse events in front of the key, or it would never return. They
  // are added up instead: 1 + 2 and 1 + 0 give the motion 3, 1 below.
  EXPECT_EQ(s.Read(), 'x');
  EXPECT_EQ(s.Motion(), std::make_pair(3, 1));
  EXPECT_EQ(s.Presses(0), 1);
  // Reading the presses of a button sets its count back to zero.
  EXPECT_EQ(s.Presses(0), 0);
}

TEST(HostReplay, EndOfScriptStopsTheKeyboardButNotTheMouse) {
  ScriptedHost s("key q");
  EXPECT_EQ(s.Read(), 'q');
  // The mouse polls answer nothing at the end of the script, while the keyboard polls throw.
  EXPECT_EQ(s.Motion(), std::make_pair(0, 0));
  EXPECT_EQ(s.Presses(0), 0);
  EXPECT_THROW(s.Waiting(), ReplayFinished);
  EXPECT_THROW(s.Read(), ReplayFinished);
  ScriptedHost empty("");
  EXPECT_THROW(empty.Waiting(), ReplayFinished);
}

TEST(HostReplay, WithoutAMouseMouseEventsAreDropped) {
  ScriptedHost s("move 5 5\nclick left\nkey z", /*mouse=*/false);
  EXPECT_FALSE(HostMouseReset(s.h));
  EXPECT_TRUE(s.Waiting());  // would stall forever if the mouse events stayed first
  EXPECT_EQ(s.Read(), 'z');
}

TEST(HostRecord, TakenEventsAreWrittenAsAScriptThatReplaysTheSame) {
  const std::string dir = test::MakeScratchDir();
  const std::string path = dir + "/record.txt";
  ScriptedHost s("text a \nkey Up\nmove 1 2\nmove 3 4\nclick left 2\nkey Enter\nkey u", true, path);
  // The text event holds two characters, an a and a space, each read as a key. The two reads after
  // the loop take the zero and the scan code of Up.
  for (int i = 0; i < 2; ++i) s.Read();
  s.Read();
  s.Read();
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Motion(), std::make_pair(1, 2));
  // Without a keyboard poll between them the second motion would not be handed out yet. Taken in
  // separate passes, the two are recorded as two lines.
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Motion(), std::make_pair(3, 4));
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Presses(1), 0);  // nothing taken, nothing recorded
  EXPECT_EQ(s.Presses(0), 2);
  EXPECT_EQ(s.Read(), 13);
  HostFinish(s.h, s.g);
  // The text comes back as one key line for each character, the space included. The final u was
  // never read and so is not in the file.
  EXPECT_EQ(test::ReadFile(path), "key a\nkey  \nkey Up\nmove 1 2\nmove 3 4\nclick left 2\nkey Enter\n");
}

TEST(HostStartup, ReplayFileErrorsNameFileAndLine) {
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/s.txt", "key a\n# fine\nkey Nope\n");
  Host h;
  HostOptions o;
  o.headless = true;
  o.replayPath = dir + "/s.txt";
  std::string error;
  EXPECT_FALSE(HostStart(h, o, error));
  EXPECT_EQ(error.rfind(dir + "/s.txt:3: ", 0), 0u) << error;
}

TEST(HostDevices, PointerMotionIsHalvedIntoMickeysWithTheRemainderCarried) {
  Host h;  // no script: input from the devices
  // The steps share one host, so a remainder passes from row to row. In x, 1 gives 0 and leaves 1,
  // the next 1 makes 2 and gives 1, 5 gives 2 and leaves 1, 1 gives 1, -3 gives -1 and leaves -1,
  // and -1 gives -1. Halving rounds toward zero.
  const struct {
    int dx, dy;
    int mx, my;  // mickeys read after this motion
  } steps[] = {{1, 1, 0, 0}, {1, -1, 1, 0}, {5, -3, 2, -1}, {1, 0, 1, 0}, {-3, 0, -1, 0}, {-1, 0, -1, 0}};
  for (const auto& st : steps) {
    DeviceEvent e;
    e.kind = DeviceEvent::Motion;
    e.dx = st.dx;
    e.dy = st.dy;
    RouteDeviceEvent(h, e);
    int16_t mx = 0, my = 0;
    Graphics g;
    HostMouseMotion(h, g, mx, my);
    EXPECT_EQ(mx, st.mx) << st.dx << "," << st.dy;
    EXPECT_EQ(my, st.my) << st.dx << "," << st.dy;
  }
}

TEST(HostDevices, KeysQueuePressesCountAndScriptsIgnoreDevices) {
  Host h;
  Graphics g;
  DeviceEvent key;
  key.bytes = {0, 72};
  DeviceEvent press;
  press.kind = DeviceEvent::Press;
  press.button = 0;
  DeviceEvent close;
  close.kind = DeviceEvent::Close;
  RouteDeviceEvent(h, key);
  RouteDeviceEvent(h, press);
  RouteDeviceEvent(h, press);
  EXPECT_TRUE(HostKeyWaiting(h, g));
  EXPECT_EQ(HostReadKey(h, g), 0);
  EXPECT_EQ(HostReadKey(h, g), 72);
  EXPECT_FALSE(HostKeyWaiting(h, g));
  EXPECT_EQ(HostMousePresses(h, g, 0), 2);
  EXPECT_FALSE(HostTakeCloseRequest(h));

  // An empty replay is enough to make the host ignore keys and presses from the devices; a close
  // request still gets through.
  h.replay = std::make_unique<Replay>();
  RouteDeviceEvent(h, key);
  RouteDeviceEvent(h, press);
  RouteDeviceEvent(h, close);
  // The queue is looked at directly because a keyboard poll would throw ReplayFinished on the
  // empty script.
  EXPECT_TRUE(h.queuedKeys.empty());
  EXPECT_EQ(HostMousePresses(h, g, 0), 0);
  EXPECT_TRUE(HostTakeCloseRequest(h));
  EXPECT_FALSE(HostTakeCloseRequest(h));  // taken once
}

TEST(HostDevices, TextInputGivesOneBytePerCodePointAndQuestionMarksAbove255) {
  std::vector<DeviceEvent> out;
  // A, e-acute, euro sign, a smiling face beyond the 16-bit plane, !
  TextToKeys("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80!", out);
  std::vector<int> keys;
  for (const auto& e : out) keys.insert(keys.end(), e.bytes.begin(), e.bytes.end());
  EXPECT_EQ(keys, (std::vector<int>{'A', 0xE9, '?', '?', '!'}));
}

}  // namespace
}  // namespace plotix

namespace plotix::test {
namespace {

TEST(HostRecordRun, ARecordedSessionReplaysToTheSameScreen) {
  RunSetup first;
  first.script =
      "move 4 -3\nkey l\nkey Enter\nmove 12 5\nkey Right\nclick left\n"
      "key d\nmove -6 2\nclick left 3\ntext x\nkey Enter\nclick right\nmove 1 1\n";
  first.args = {"--record", "record.txt"};
  const RunResult a = RunPlotix(first);
  ASSERT_EQ(a.exitCode, 3) << a.err;
  const std::string record = a.File("record.txt");
  ASSERT_FALSE(record.empty());

  RunSetup second;
  // The recording need not equal the first script, since text is written as key lines. What has to
  // match is the trace and the picture.
  second.script = record;
  const RunResult b = RunPlotix(second);
  EXPECT_EQ(b.exitCode, 3) << b.err;
  EXPECT_EQ(b.trace, a.trace);
  EXPECT_EQ(b.File("shot.png"), a.File("shot.png"));
}

}  // namespace
}  // namespace plotix::test
