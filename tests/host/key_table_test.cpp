// The key table and the window's events as device events: every key the
// editor reads gives the PC's bytes for it, and the full-screen keys reach
// nothing.
#include "host/key_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "device/pc_keys.h"
#include "host/host_devices.h"
#include "host/window_api.h"

namespace plotix {
namespace {

constexpr int Shift = PlotixModShift, Ctrl = PlotixModCtrl, Alt = PlotixModAlt;

TEST(KeyTable, EveryKeyTheEditorReadsGivesThePcBytes) {
  struct Case {
    int key, mods;
    std::vector<int> bytes;
  };
  // Cursor, editing and function keys give two bytes, KeyExtended and then a scan code. F5 is
  // ScanF1 + 4 because the codes count up from F1. Ctrl with a letter gives its place in the
  // alphabet, so c gives 3, and Shift held as well changes nothing.
  const Case cases[] = {
      {PlotixKeyEnter, 0, {KeyEnter}},
      {PlotixKeyKeypadEnter, 0, {KeyEnter}},
      {PlotixKeyEnter, Shift, {KeyEnter}},
      {PlotixKeyBackspace, 0, {KeyBackspace}},
      {PlotixKeyTab, 0, {KeyTab}},
      {PlotixKeyEscape, 0, {KeyEscape}},
      {PlotixKeyUp, 0, {KeyExtended, ScanUp}},
      {PlotixKeyDown, 0, {KeyExtended, ScanDown}},
      {PlotixKeyLeft, 0, {KeyExtended, ScanLeft}},
      {PlotixKeyRight, Shift, {KeyExtended, ScanRight}},
      {PlotixKeyHome, 0, {KeyExtended, ScanHome}},
      {PlotixKeyEnd, 0, {KeyExtended, ScanEnd}},
      {PlotixKeyPageUp, 0, {KeyExtended, ScanPgUp}},
      {PlotixKeyPageDown, 0, {KeyExtended, ScanPgDn}},
      {PlotixKeyInsert, 0, {KeyExtended, ScanIns}},
      {PlotixKeyDelete, 0, {KeyExtended, ScanDel}},
      {PlotixKeyF1, 0, {KeyExtended, ScanF1}},
      {PlotixKeyF2, 0, {KeyExtended, ScanF2}},
      {PlotixKeyF5, 0, {KeyExtended, ScanF1 + 4}},
      {PlotixKeyF10, 0, {KeyExtended, ScanF10}},
      {PlotixKeyBreak, Ctrl, {KeyExtended, ScanCtrlBreak}},
      {'a', Ctrl, {1}},
      {'c', Ctrl, {3}},
      {'z', Ctrl | Shift, {KeyCtrlZ}},
      // Nothing the PC's buffer would hold: printable keys (their text
      // comes apart), Break without Ctrl, F11, F12 and unnamed keys.
      {'a', 0, {}},
      {'1', Shift, {}},
      {PlotixKeyBreak, 0, {}},
      {PlotixKeyF11, 0, {}},
      {PlotixKeyF12, 0, {}},
      {PlotixKeyNone, Ctrl, {}},
  };
  // The vectors are compared whole, so a missing, extra or swapped byte fails.
  for (const Case& c : cases) EXPECT_EQ(PcKeyBytes(c.key, c.mods), c.bytes) << "key " << c.key << " mods " << c.mods;
}

PlotixEvent Key(int key, int mods) {
  PlotixEvent e{};
  e.kind = PlotixEventKeyDown;
  e.key = key;
  e.mods = mods;
  return e;
}

TEST(KeyTable, AltEnterAndF11SwitchTheFullScreenOnceAndReachNothing) {
  // The last case holds Shift and Ctrl, which must not stop F11 from switching.
  for (const PlotixEvent& e : {Key(PlotixKeyF11, 0), Key(PlotixKeyEnter, Alt), Key(PlotixKeyKeypadEnter, Alt),
                               Key(PlotixKeyF11, Shift | Ctrl)}) {
    std::vector<DeviceEvent> out;
    // The return value asks for the switch, while out takes what goes on to the device.
    EXPECT_TRUE(DeviceEventsOf(e, out)) << e.key;
    EXPECT_TRUE(out.empty()) << e.key;
    // Held down, the key switches once.
    PlotixEvent repeat = e;
    // Adding the bit keeps Alt in place. The repeat must give false and still no event, so a held
    // Alt-Enter may not fall through to the byte of a plain Enter.
    repeat.mods |= PlotixModRepeat;
    EXPECT_FALSE(DeviceEventsOf(repeat, out)) << e.key;
    EXPECT_TRUE(out.empty()) << e.key;
  }
  std::vector<DeviceEvent> out;
  EXPECT_FALSE(DeviceEventsOf(Key(PlotixKeyEnter, 0), out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bytes, std::vector<int>{KeyEnter});
}

TEST(KeyTable, TextPressesAndWindowEventsBecomeDeviceEvents) {
  std::vector<DeviceEvent> out;
  PlotixEvent text{};
  text.kind = PlotixEventText;
  std::strcpy(text.text, "x\xC3\xA9\xE2\x82\xAC");  // x, e acute, the euro sign
  EXPECT_FALSE(DeviceEventsOf(text, out));
  // Six UTF-8 bytes make three events, one per character. U+00E9 fits a byte and keeps its value;
  // the euro sign, U+20AC, does not and becomes a question mark.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].bytes, std::vector<int>{'x'});
  EXPECT_EQ(out[1].bytes, std::vector<int>{0xE9});
  EXPECT_EQ(out[2].bytes, std::vector<int>{'?'});

  // DeviceEventsOf adds to the vector without emptying it, so old events must go before the next
  // count.
  out.clear();
  PlotixEvent press{};
  press.kind = PlotixEventPress;
  press.x = 12;
  press.y = 34;
  press.button = 1;
  DeviceEventsOf(press, out);  // the press acts where it was made
  // A Motion with the position has to come before the Press.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, DeviceEvent::Motion);
  EXPECT_EQ(out[0].x, 12);
  EXPECT_EQ(out[0].y, 34);
  EXPECT_EQ(out[1].kind, DeviceEvent::Press);
  EXPECT_EQ(out[1].button, 1);

  out.clear();
  PlotixEvent e{};
  // The three calls share one vector: Leave and Close add an event each and Resized adds none,
  // which leaves two.
  for (int kind : {PlotixEventLeave, PlotixEventClose, PlotixEventResized}) {
    e.kind = kind;
    DeviceEventsOf(e, out);
  }
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, DeviceEvent::Leave);
  EXPECT_EQ(out[1].kind, DeviceEvent::Close);
}

}  // namespace
}  // namespace plotix
