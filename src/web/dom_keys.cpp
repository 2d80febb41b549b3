// DOM keys as neutral key events: the named keys by their meaning (so that
// the keypad's arrows without Num Lock are arrows, as on the PC), a
// printable key as its unshifted character with the text it typed, which the
// editor takes as it takes a window's text input.
#include "web/dom_keys.h"

#include <cctype>
#include <cstring>
#include <string>

namespace plotix {

namespace {

struct Named {
  const char* key;
  int code;
};

constexpr Named NamedKeys[] = {
    {"Enter", PlotixKeyEnter},    {"Backspace", PlotixKeyBackspace},
    {"Tab", PlotixKeyTab},        {"Escape", PlotixKeyEscape},
    {"Delete", PlotixKeyDelete},  {"Insert", PlotixKeyInsert},
    {"Home", PlotixKeyHome},      {"End", PlotixKeyEnd},
    {"PageUp", PlotixKeyPageUp},  {"PageDown", PlotixKeyPageDown},
    {"ArrowUp", PlotixKeyUp},     {"ArrowDown", PlotixKeyDown},
    {"ArrowLeft", PlotixKeyLeft}, {"ArrowRight", PlotixKeyRight},
    {"F1", PlotixKeyF1},          {"F2", PlotixKeyF2},
    {"F3", PlotixKeyF3},          {"F4", PlotixKeyF4},
    {"F5", PlotixKeyF5},          {"F6", PlotixKeyF6},
    {"F7", PlotixKeyF7},          {"F8", PlotixKeyF8},
    {"F9", PlotixKeyF9},          {"F10", PlotixKeyF10},
    {"F11", PlotixKeyF11},        {"F12", PlotixKeyF12},
    {"Pause", PlotixKeyBreak},    {"Cancel", PlotixKeyBreak},
};

// The unshifted character of a physical key that types one, by its code;
// 0 for the others.
int CharacterOfCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3] - 'A' + 'a';
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') return code[6];
  static constexpr Named Punctuation[] = {
      {"Space", ' '},        {"Minus", '-'},         {"Equal", '='},          {"BracketLeft", '['},
      {"BracketRight", ']'}, {"Backslash", '\\'},    {"IntlBackslash", '\\'}, {"Semicolon", ';'},
      {"Quote", '\''},       {"Backquote", '`'},     {"Comma", ','},          {"Period", '.'},
      {"Slash", '/'},        {"NumpadAdd", '+'},     {"NumpadSubtract", '-'}, {"NumpadMultiply", '*'},
      {"NumpadDivide", '/'}, {"NumpadDecimal", '.'}, {"NumpadComma", ','},    {"NumpadEqual", '='},
  };
  for (const Named& p : Punctuation)
    if (code == p.key) return p.code;
  return 0;
}

// Whether `key` is one character (one UTF-8 code point), as the DOM gives a
// key that types: named keys have longer names.
bool OneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const unsigned char lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  return length != 0 && key.size() == length;
}

PlotixEvent KeyDown(int code, int mods) {
  PlotixEvent e{};
  e.kind = PlotixEventKeyDown;
  e.key = code;
  e.mods = mods;
  return e;
}

}  // namespace

bool MapDomKey(const DomKey& k, std::vector<PlotixEvent>& out) {
  // AltGr types characters: its Ctrl and Alt are no commands.
  const bool ctrl = k.ctrl && !k.altGraph, alt = k.alt && !k.altGraph;
  const int mods = (k.shift ? PlotixModShift : 0) | (ctrl ? PlotixModCtrl : 0) | (alt ? PlotixModAlt : 0) |
                   (k.repeat ? PlotixModRepeat : 0);
  if (k.meta) return false;  // the system's own shortcuts
  const std::size_t before = out.size();
  for (const Named& n : NamedKeys) {
    if (k.key != n.key) continue;
    const int code = n.code == PlotixKeyEnter && k.code == "NumpadEnter" ? PlotixKeyKeypadEnter : n.code;
    out.push_back(KeyDown(code, mods));
    return true;
  }
  if (!OneCharacter(k.key)) return false;  // modifiers, dead keys, media keys
  int code = CharacterOfCode(k.code);
  // A letter is the one the layout puts there (Ctrl+Z is where Z is).
  if (k.key.size() == 1 && std::isalpha(static_cast<unsigned char>(k.key[0])))
    code = std::tolower(static_cast<unsigned char>(k.key[0]));
  if (code != 0) out.push_back(KeyDown(code, mods));
  // Ctrl and Alt combinations type nothing.
  if (!ctrl && !alt) {
    PlotixEvent text{};
    text.kind = PlotixEventText;
    std::memcpy(text.text, k.key.data(), k.key.size());
    out.push_back(text);
  }
  return out.size() > before;
}

}  // namespace plotix
