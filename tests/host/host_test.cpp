#include "host/host.h"
#include "host/host_devices.h"
#include "host/host_present.h"

#include <gtest/gtest.h>

#include "device/graphics.h"
#include "host/replay.h"
#include "host/window.h"
#include "support/harness.h"

namespace plotix {
namespace {

// A headless host whose input is the given script.
struct ScriptedHost {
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
  EXPECT_FALSE(s.Waiting());  // a mouse event is next
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Presses(1), 0);  // motion comes before the clicks
  EXPECT_EQ(s.Motion(), std::make_pair(3, -2));
  EXPECT_EQ(s.Presses(1), 0);  // the click waits for the next pass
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
  EXPECT_EQ(s.Presses(1), 1);
}

TEST(HostReplay, ExtendedKeysComeAsZeroThenScanCode) {
  ScriptedHost s("key Left\nkey F10");
  EXPECT_TRUE(s.Waiting());
  EXPECT_EQ(s.Read(), 0);
  EXPECT_TRUE(s.Waiting());
  EXPECT_EQ(s.Read(), 75);
  EXPECT_EQ(s.Read(), 0);
  EXPECT_EQ(s.Read(), 68);
}

TEST(HostReplay, BlockingReadCountsMouseEventsOnTheWay) {
  ScriptedHost s("move 1 1\nclick left\nmove 2 0\nkey x");
  EXPECT_EQ(s.Read(), 'x');
  EXPECT_EQ(s.Motion(), std::make_pair(3, 1));
  EXPECT_EQ(s.Presses(0), 1);
  EXPECT_EQ(s.Presses(0), 0);
}

TEST(HostReplay, EndOfScriptStopsTheKeyboardButNotTheMouse) {
  ScriptedHost s("key q");
  EXPECT_EQ(s.Read(), 'q');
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
  for (int i = 0; i < 2; ++i) s.Read();
  s.Read();
  s.Read();
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Motion(), std::make_pair(1, 2));
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Motion(), std::make_pair(3, 4));
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Presses(1), 0);  // nothing taken, nothing recorded
  EXPECT_EQ(s.Presses(0), 2);
  EXPECT_EQ(s.Read(), 13);
  HostFinish(s.h, s.g);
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

DeviceEvent PointerAt(int x, int y) {
  DeviceEvent e;
  e.kind = DeviceEvent::Motion;
  e.x = x;
  e.y = y;
  return e;
}

std::pair<int, int> ReadMotion(Host& h) {
  Graphics g;
  int16_t mx = 0, my = 0;
  HostMouseMotion(h, g, mx, my);
  return {mx, my};
}

// Before the program has drawn its cursor the pointer's moves are relative.
TEST(HostDevices, BeforeTheCursorIsKnownPointerMovesAreHalvedWithTheRemainderCarried) {
  Host h;                                    // no script: input from the devices
  RouteDeviceEvent(h, PointerAt(100, 100));  // the first position only places the pointer
  EXPECT_EQ(ReadMotion(h), std::make_pair(0, 0));
  const struct {
    int x, y;
    int mx, my;  // mickeys read after this move
  } steps[] = {{101, 101, 0, 0}, {102, 100, 1, 0}, {107, 97, 2, -1}, {108, 97, 1, 0}, {105, 97, -1, 0}};
  for (const auto& st : steps) {
    RouteDeviceEvent(h, PointerAt(st.x, st.y));
    EXPECT_EQ(ReadMotion(h), std::make_pair(st.mx, st.my)) << st.x << "," << st.y;
  }
  DeviceEvent leave;
  leave.kind = DeviceEvent::Leave;
  RouteDeviceEvent(h, leave);
  RouteDeviceEvent(h, PointerAt(300, 300));  // re-entering elsewhere is no motion
  EXPECT_EQ(ReadMotion(h), std::make_pair(0, 0));
}

// The drawn cursor moves two pixels per mickey: the motion read brings its
// hot spot onto the pointer's pixel or the one before it, replacing motion
// not yet read, and is counted from where the motion read before took it.
TEST(HostDevices, PointerPositionBecomesTheMotionThatBringsTheCursorUnderIt) {
  Host h;
  Graphics g;
  HostCursorMoved(h, 321, 241);
  const struct {
    int x, y;    // pointer
    int mx, my;  // motion read
    int cx, cy;  // where the program then draws its cursor
  } steps[] = {
      {330, 241, 4, 0, 329, 241},    // ahead: 8 pixels
      {330, 241, 0, 0, 329, 241},    // one pixel short is on the pointer's pixel pair
      {320, 230, -5, -6, 319, 229},  // behind: rounded down
      {2, 240, -159, 5, 5, 239},     // the program stops at its edge
      {101, 240, 48, 0, 101, 239},   // counted from there
  };
  for (const auto& st : steps) {
    EXPECT_FALSE(HostKeyWaiting(h, g));                  // the next pass: the window's events come after it
    RouteDeviceEvent(h, PointerAt(st.x + 7, st.y + 7));  // replaced by the next
    RouteDeviceEvent(h, PointerAt(st.x, st.y));
    EXPECT_EQ(ReadMotion(h), std::make_pair(st.mx, st.my)) << st.x << "," << st.y;
    HostCursorMoved(h, st.cx, st.cy);
  }
}

// When the program moves its cursor by itself (a key, a jump back) the motion
// the pointer made before is dropped: the program's move wins.
TEST(HostDevices, ACursorMoveOfTheProgramsOwnDropsPointerMotion) {
  Host h;
  Graphics g;
  HostCursorMoved(h, 321, 241);
  RouteDeviceEvent(h, PointerAt(341, 241));
  HostCursorMoved(h, 323, 241);  // an arrow key, before the motion was read
  EXPECT_FALSE(HostKeyWaiting(h, g));
  EXPECT_EQ(ReadMotion(h), std::make_pair(0, 0));
  RouteDeviceEvent(h, PointerAt(333, 245));  // the next move counts from there
  EXPECT_EQ(ReadMotion(h), std::make_pair(5, 2));
  // Motion read while the cursor is hidden (the area selection moves a corner)
  // counts from where it sent it; the cursor shown again elsewhere is a
  // move of the program's own.
  HostCursorMoved(h, 333, 245);
  EXPECT_FALSE(HostKeyWaiting(h, g));
  RouteDeviceEvent(h, PointerAt(343, 245));
  EXPECT_EQ(ReadMotion(h), std::make_pair(5, 0));
  RouteDeviceEvent(h, PointerAt(353, 241));
  EXPECT_EQ(ReadMotion(h), std::make_pair(5, -2));
  HostCursorMoved(h, 333, 245);  // back at the first corner
  EXPECT_FALSE(HostKeyWaiting(h, g));
  RouteDeviceEvent(h, PointerAt(343, 245));
  EXPECT_EQ(ReadMotion(h), std::make_pair(5, 0));
  // In a replay the program's cursor is no business of the host's.
  ScriptedHost s("move 1 1");
  HostCursorMoved(s.h, 10, 10);
  EXPECT_FALSE(s.h.devices.cursorKnown);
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

  h.replay = std::make_unique<Replay>();
  RouteDeviceEvent(h, key);
  RouteDeviceEvent(h, press);
  RouteDeviceEvent(h, close);
  EXPECT_TRUE(h.devices.queuedKeys.empty());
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
  second.script = record;
  const RunResult b = RunPlotix(second);
  EXPECT_EQ(b.exitCode, 3) << b.err;
  EXPECT_EQ(b.trace, a.trace);
  EXPECT_EQ(b.File("shot.png"), a.File("shot.png"));
}

}  // namespace
}  // namespace plotix::test

namespace plotix {
namespace {

// Only rows that differ are sent, each band with the columns that changed;
// bands a few rows apart go as one.
TEST(HostPresent, ChangedBandsHoldEveryDifferenceAndNothingOutsideTheBox) {
  const int w = 10, h = 20;
  std::vector<uint8_t> shown(w * h, 0), frame(w * h, 0);
  frame[2 * w + 3] = 1;   // row 2, column 3
  frame[4 * w + 7] = 1;   // row 4, column 7: joined with row 2
  frame[15 * w + 1] = 1;  // row 15: a band of its own
  frame[18 * w + 9] = 1;  // outside the box looked at
  const auto bands = ChangedBands(frame, shown, w, FrameBox{0, 0, 9, 16});
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(std::make_tuple(bands[0].x1, bands[0].y1, bands[0].x2, bands[0].y2), std::make_tuple(3, 2, 7, 4));
  EXPECT_EQ(std::make_tuple(bands[1].x1, bands[1].y1, bands[1].x2, bands[1].y2), std::make_tuple(1, 15, 1, 15));
  EXPECT_TRUE(ChangedBands(shown, shown, w, FrameBox{0, 0, 9, 19}).empty());
  EXPECT_TRUE(ChangedBands(frame, shown, w, FrameBox{}).empty());
}

// How long the keyboard poll waits: for input when nothing is due, to the
// next frame when a change or a figure waits, a short pass in the arc entry
// (a pass that reads the mouse but not its right button).
TEST(HostPresent, TheKeyboardPollWaitsForInputUnlessSomethingIsDue) {
  Host h;
  Graphics g;
  const auto mainLoopPass = [&] {
    int16_t dx = 0, dy = 0;
    HostMouseMotion(h, g, dx, dy);
    HostMousePresses(h, g, 0);
    HostMousePresses(h, g, 1);
    return PollWaitMs(h, true);
  };
  h.presentation.lastChangeMs = -1000000;
  EXPECT_LT(mainLoopPass(), 0);  // idle: blocks
  const int64_t now = MonotonicMs();
  h.presentation.lastPresentMs = now;
  h.presentation.pending = {FrameBox{0, 0, 1, 1}};
  const int wait = mainLoopPass();
  EXPECT_GE(wait, 0);
  EXPECT_LE(wait, 16);  // the next frame
  h.presentation.pending.clear();
  h.presentation.figureWaiting = true;
  EXPECT_GE(mainLoopPass(), 0);
  h.presentation.figureWaiting = false;
  int16_t dx = 0, dy = 0;
  HostMouseMotion(h, g, dx, dy);  // the arc entry's pass: no right button
  HostMousePresses(h, g, 0);
  EXPECT_EQ(PollWaitMs(h, true), 1);
  EXPECT_LT(PollWaitMs(h, false), 0);  // a blocking read counts no passes
}

}  // namespace
}  // namespace plotix
