// libvterm's functions as the text screen calls them, taken from the library
// when the first text screen is made: a program that never shows one
// (--render, --grob, the editor while it stays in graphics mode) does not
// load the library.
#pragma once
#include <string>

#include <vterm.h>

namespace plotix {

// The library the text screen loads (its package is a dependency).
constexpr const char* VTermLibrary = "libvterm.so.0";

struct VTermCalls {
  decltype(&vterm_new) newTerm = nullptr;
  decltype(&vterm_free) freeTerm = nullptr;
  decltype(&vterm_set_utf8) setUtf8 = nullptr;
  decltype(&vterm_input_write) inputWrite = nullptr;
  decltype(&vterm_output_set_callback) outputSetCallback = nullptr;
  decltype(&vterm_keyboard_unichar) keyboardUnichar = nullptr;
  decltype(&vterm_keyboard_key) keyboardKey = nullptr;
  decltype(&vterm_obtain_state) obtainState = nullptr;
  decltype(&vterm_state_get_cursorpos) stateGetCursorPos = nullptr;
  decltype(&vterm_state_set_default_colors) stateSetDefaultColors = nullptr;
  decltype(&vterm_state_set_palette_color) stateSetPaletteColor = nullptr;
  decltype(&vterm_state_set_bold_highbright) stateSetBoldHighbright = nullptr;
  decltype(&vterm_obtain_screen) obtainScreen = nullptr;
  decltype(&vterm_screen_set_callbacks) screenSetCallbacks = nullptr;
  decltype(&vterm_screen_enable_altscreen) screenEnableAltscreen = nullptr;
  decltype(&vterm_screen_flush_damage) screenFlushDamage = nullptr;
  decltype(&vterm_screen_set_damage_merge) screenSetDamageMerge = nullptr;
  decltype(&vterm_screen_reset) screenReset = nullptr;
  decltype(&vterm_screen_get_cell) screenGetCell = nullptr;
  decltype(&vterm_screen_convert_color_to_rgb) screenConvertColorToRgb = nullptr;
};

// Open `library` (bound at once; the dynamic loader counts the openings, so
// a second text screen costs a lookup) and fill the table; false, with the
// loader's message in `error` and the table left empty, when the library or
// one of its functions is missing.
bool LoadVTermCalls(VTermCalls& calls, const char* library, std::string& error);

}  // namespace plotix
