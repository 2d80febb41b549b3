// The page's keyboard: DOM key events as the window interface's neutral
// events, and what the editor then reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_devices.h"
#include "host/window.h"
#include "web/dom_keys.h"

namespace plotix {
namespace {

// The events as text: "down KEY MODS", "text T".
std::string Events(const DomKey& k, bool expect = true) {
  std::vector<PlotixEvent> out;
  EXPECT_EQ(MapDomKey(k, out), expect) << k.code << " " << k.key;
  std::string s;
  for (const PlotixEvent& e : out) {
    if (!s.empty()) s += ", ";
    if (e.kind == PlotixEventKeyDown) s += "down " + std::to_string(e.key) + " " + std::to_string(e.mods);
    else if (e.kind == PlotixEventText) s += std::string("text ") + e.text;
    else s += "other";
  }
  return s;
}

DomKey Key(const char* code, const char* key) {
  DomKey k;
  k.code = code;
  k.key = key;
  return k;
}

DomKey With(DomKey k, bool shift, bool ctrl, bool alt, bool altGraph = false) {
  k.shift = shift;
  k.ctrl = ctrl;
  k.alt = alt;
  k.altGraph = altGraph;
  return k;
}

std::string Down(int key, int mods = 0) { return "down " + std::to_string(key) + " " + std::to_string(mods); }

TEST(DomKeys, NamedKeysByTheirMeaning) {
  const struct {
    DomKey k;
    int key;
  } cases[] = {
      {Key("Enter", "Enter"), PlotixKeyEnter},
      {Key("NumpadEnter", "Enter"), PlotixKeyKeypadEnter},
      {Key("Backspace", "Backspace"), PlotixKeyBackspace},
      {Key("Tab", "Tab"), PlotixKeyTab},
      {Key("Escape", "Escape"), PlotixKeyEscape},
      {Key("ArrowUp", "ArrowUp"), PlotixKeyUp},
      {Key("ArrowDown", "ArrowDown"), PlotixKeyDown},
      {Key("ArrowLeft", "ArrowLeft"), PlotixKeyLeft},
      {Key("ArrowRight", "ArrowRight"), PlotixKeyRight},
      // The keypad without Num Lock: its second labels, as on the PC.
      {Key("Numpad8", "ArrowUp"), PlotixKeyUp},
      {Key("Numpad7", "Home"), PlotixKeyHome},
      {Key("NumpadDecimal", "Delete"), PlotixKeyDelete},
      {Key("PageDown", "PageDown"), PlotixKeyPageDown},
      {Key("Insert", "Insert"), PlotixKeyInsert},
      {Key("F1", "F1"), PlotixKeyF1},
      {Key("F2", "F2"), PlotixKeyF2},
      {Key("F10", "F10"), PlotixKeyF10},
  };
  for (const auto& c : cases) EXPECT_EQ(Events(c.k), Down(c.key)) << c.k.key;
  EXPECT_EQ(Events(With(Key("ArrowLeft", "ArrowLeft"), true, false, false)), Down(PlotixKeyLeft, PlotixModShift));
  DomKey held = Key("ArrowDown", "ArrowDown");
  held.repeat = true;
  EXPECT_EQ(Events(held), Down(PlotixKeyDown, PlotixModRepeat));
}

TEST(DomKeys, PrintableKeysGiveTheirKeyAndTheirText) {
  EXPECT_EQ(Events(Key("KeyD", "d")), Down('d') + ", text d");
  EXPECT_EQ(Events(With(Key("KeyD", "D"), true, false, false)), Down('d', PlotixModShift) + ", text D");
  EXPECT_EQ(Events(With(Key("Digit1", "!"), true, false, false)), Down('1', PlotixModShift) + ", text !");
  EXPECT_EQ(Events(Key("Space", " ")), Down(' ') + ", text  ");
  EXPECT_EQ(Events(Key("Numpad5", "5")), Down('5') + ", text 5");
  EXPECT_EQ(Events(Key("Period", ".")), Down('.') + ", text .");
  // A layout's own characters: the text as typed (the key where QWERTY has it).
  EXPECT_EQ(Events(Key("Digit2", "\xc3\xa9")), Down('2') + ", text \xc3\xa9");
  EXPECT_EQ(Events(Key("KeyQ", "a")), Down('a') + ", text a");  // AZERTY
  // An unknown physical key that still types: the text alone.
  EXPECT_EQ(Events(Key("", "\xe2\x82\xac")), "text \xe2\x82\xac");
}

TEST(DomKeys, CtrlAndAltTypeNothingButAltGrDoes) {
  EXPECT_EQ(Events(With(Key("KeyZ", "z"), false, true, false)), Down('z', PlotixModCtrl));
  EXPECT_EQ(Events(With(Key("KeyY", "z"), false, true, false)), Down('z', PlotixModCtrl));  // QWERTZ
  EXPECT_EQ(Events(With(Key("KeyX", "x"), false, false, true)), Down('x', PlotixModAlt));
  // AltGr (reported as Ctrl+Alt as well on some systems) types its character.
  EXPECT_EQ(Events(With(Key("KeyQ", "@"), false, true, true, true)), Down('q') + ", text @");
}

TEST(DomKeys, FullScreenKeysForTheHostAndKeysForNobody) {
  EXPECT_EQ(Events(Key("F11", "F11")), Down(PlotixKeyF11));
  EXPECT_EQ(Events(With(Key("Enter", "Enter"), false, false, true)), Down(PlotixKeyEnter, PlotixModAlt));
  EXPECT_EQ(Events(With(Key("NumpadEnter", "Enter"), false, false, true)), Down(PlotixKeyKeypadEnter, PlotixModAlt));
  for (const DomKey& k :
       {Key("ShiftLeft", "Shift"), Key("ControlRight", "Control"), Key("AltLeft", "Alt"), Key("CapsLock", "CapsLock"),
        Key("BracketLeft", "Dead"), Key("", "Unidentified"), Key("AudioVolumeUp", "AudioVolumeUp")})
    EXPECT_EQ(Events(k, false), "") << k.key;
  DomKey meta = Key("KeyC", "c");
  meta.meta = true;
  EXPECT_EQ(Events(meta, false), "");
}

TEST(DomKeys, TheCalculatorsCharactersReachTheEditorAsTheirCodes) {
  // A Greek or symbol layout's keys (or AltGr): the editor reads the HP 48
  // code of the character, a look-alike's as its model's, ? for others.
  const struct {
    const char* key;
    int code;
  } cases[] = {{"π", 135}, {"θ", 149}, {"→", 141}, {"∑", 133}, {"μ", 181}, {"é", 233}, {"€", '?'}};
  for (const auto& c : cases) {
    std::vector<PlotixEvent> page;
    ASSERT_TRUE(MapDomKey(Key("", c.key), page)) << c.key;
    std::vector<DeviceEvent> keys;
    for (const PlotixEvent& e : page) DeviceEventsOf(e, keys);
    ASSERT_EQ(keys.size(), 1u) << c.key;
    EXPECT_EQ(keys[0].bytes, std::vector<int>{c.code}) << c.key;
  }
}

}  // namespace
}  // namespace plotix
