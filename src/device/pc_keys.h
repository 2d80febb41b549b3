// The bytes a PC keyboard gives the program: one character, or 0 followed by
// the scan code of an extended key. Named once here for every reader of keys.
#pragma once

namespace plotix {

constexpr int KeyBackspace = 8;
constexpr int KeyTab = 9;
constexpr int KeyEnter = 13;
constexpr int KeyCtrlZ = 26;
constexpr int KeyEscape = 27;
constexpr int KeyDelete = 127;
constexpr int KeyExtended = 0;  // the scan code follows

constexpr int ScanCtrlBreak = 0;  // Ctrl+Break: the BIOS buffers the empty key 0, 0
constexpr int ScanF1 = 59;        // F1..F10 are 59..68
constexpr int ScanF2 = 60;
constexpr int ScanF3 = 61;
constexpr int ScanF10 = 68;
constexpr int ScanHome = 71;
constexpr int ScanUp = 72;
constexpr int ScanPgUp = 73;
constexpr int ScanLeft = 75;
constexpr int ScanRight = 77;
constexpr int ScanEnd = 79;
constexpr int ScanDown = 80;
constexpr int ScanPgDn = 81;
constexpr int ScanIns = 82;
constexpr int ScanDel = 83;

}  // namespace plotix
