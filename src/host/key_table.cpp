// The key table: each neutral key code the window interface names, with the
// modifiers that change it, and the PC's bytes for it.
#include "host/key_table.h"

#include "device/pc_keys.h"
#include "host/window_api.h"

namespace plotix {

namespace {

constexpr int AnyMods = -1;  // the entry holds whatever else is held

struct KeyEntry {
  int key;
  int mods;  // the modifiers (Ctrl, Shift) the entry needs, or AnyMods
  int byte;  // the character, or KeyExtended and then...
  int scan;  // ...the scan code
};

// What the BIOS gives: Enter (the keypad's too), Backspace, Tab and Escape
// as their characters, the named keys and F1..F10 as extended keys, and
// Ctrl+Break as the empty extended key 0, 0. Shift, Ctrl or Alt held with
// one of these keys changes nothing; F11 and F12 give nothing, as the BIOS
// call the program reads its keys with drops them.
constexpr KeyEntry Table[] = {
    {PlotixKeyEnter, AnyMods, KeyEnter, 0},
    {PlotixKeyKeypadEnter, AnyMods, KeyEnter, 0},
    {PlotixKeyBackspace, AnyMods, KeyBackspace, 0},
    {PlotixKeyTab, AnyMods, KeyTab, 0},
    {PlotixKeyEscape, AnyMods, KeyEscape, 0},
    {PlotixKeyUp, AnyMods, KeyExtended, ScanUp},
    {PlotixKeyDown, AnyMods, KeyExtended, ScanDown},
    {PlotixKeyRight, AnyMods, KeyExtended, ScanRight},
    {PlotixKeyLeft, AnyMods, KeyExtended, ScanLeft},
    {PlotixKeyHome, AnyMods, KeyExtended, ScanHome},
    {PlotixKeyEnd, AnyMods, KeyExtended, ScanEnd},
    {PlotixKeyPageUp, AnyMods, KeyExtended, ScanPgUp},
    {PlotixKeyPageDown, AnyMods, KeyExtended, ScanPgDn},
    {PlotixKeyInsert, AnyMods, KeyExtended, ScanIns},
    {PlotixKeyDelete, AnyMods, KeyExtended, ScanDel},
    {PlotixKeyF1, AnyMods, KeyExtended, ScanF1},
    {PlotixKeyF2, AnyMods, KeyExtended, ScanF1 + 1},
    {PlotixKeyF3, AnyMods, KeyExtended, ScanF1 + 2},
    {PlotixKeyF4, AnyMods, KeyExtended, ScanF1 + 3},
    {PlotixKeyF5, AnyMods, KeyExtended, ScanF1 + 4},
    {PlotixKeyF6, AnyMods, KeyExtended, ScanF1 + 5},
    {PlotixKeyF7, AnyMods, KeyExtended, ScanF1 + 6},
    {PlotixKeyF8, AnyMods, KeyExtended, ScanF1 + 7},
    {PlotixKeyF9, AnyMods, KeyExtended, ScanF1 + 8},
    {PlotixKeyF10, AnyMods, KeyExtended, ScanF10},
    {PlotixKeyBreak, PlotixModCtrl, KeyExtended, ScanCtrlBreak},
};

}  // namespace

std::vector<int> PcKeyBytes(int key, int mods) {
  for (const KeyEntry& e : Table) {
    if (e.key != key || (e.mods != AnyMods && (mods & e.mods) != e.mods)) continue;
    if (e.byte == KeyExtended) return {KeyExtended, e.scan};
    return {e.byte};
  }
  // Ctrl and a letter: the control characters 1..26, Shift or not.
  if ((mods & PlotixModCtrl) && key >= 'a' && key <= 'z') return {key - 'a' + 1};
  return {};
}

bool IsFullScreenKey(int key, int mods) {
  return key == PlotixKeyF11 || ((key == PlotixKeyEnter || key == PlotixKeyKeypadEnter) && (mods & PlotixModAlt));
}

}  // namespace plotix
