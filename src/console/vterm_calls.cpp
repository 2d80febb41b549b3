// Loading libvterm when a text screen is made.
#include "console/vterm_calls.h"

#include "system/library_calls.h"

namespace plotix {

// Looks up by name the libvterm functions the text screen calls and stores their addresses in the
// caller's table. LoadLibraryCalls gets the library name and a lambda that does the lookups on the
// handle it is given. The TextScreen constructor calls this first and makes its terminal only on
// true, so a null `vt` later tells the screen code that the table must not be used.
bool LoadVTermCalls(VTermCalls& calls, const char* library, std::string& error) {
  // Kept open to the end: the screens made from it may outlive any one owner.
  return LoadLibraryCalls(calls, library, error, [&error](void* handle, VTermCalls& c) {
    // The && chain stops at the first lookup that fails, and its false is the lambda's result. A
    // field added to VTermCalls needs its own lookup here: without one it keeps its null
    // initializer while the load still succeeds.
    return TakeFunction(handle, "vterm_new", c.newTerm, error) &&
           TakeFunction(handle, "vterm_free", c.freeTerm, error) &&
           TakeFunction(handle, "vterm_set_utf8", c.setUtf8, error) &&
           TakeFunction(handle, "vterm_input_write", c.inputWrite, error) &&
           TakeFunction(handle, "vterm_output_set_callback", c.outputSetCallback, error) &&
           TakeFunction(handle, "vterm_keyboard_unichar", c.keyboardUnichar, error) &&
           TakeFunction(handle, "vterm_keyboard_key", c.keyboardKey, error) &&
           TakeFunction(handle, "vterm_obtain_state", c.obtainState, error) &&
           TakeFunction(handle, "vterm_state_get_cursorpos", c.stateGetCursorPos, error) &&
           TakeFunction(handle, "vterm_state_set_default_colors", c.stateSetDefaultColors, error) &&
           TakeFunction(handle, "vterm_state_set_palette_color", c.stateSetPaletteColor, error) &&
           TakeFunction(handle, "vterm_state_set_bold_highbright", c.stateSetBoldHighbright, error) &&
           TakeFunction(handle, "vterm_obtain_screen", c.obtainScreen, error) &&
           TakeFunction(handle, "vterm_screen_set_callbacks", c.screenSetCallbacks, error) &&
           TakeFunction(handle, "vterm_screen_enable_altscreen", c.screenEnableAltscreen, error) &&
           TakeFunction(handle, "vterm_screen_flush_damage", c.screenFlushDamage, error) &&
           TakeFunction(handle, "vterm_screen_set_damage_merge", c.screenSetDamageMerge, error) &&
           TakeFunction(handle, "vterm_screen_reset", c.screenReset, error) &&
           TakeFunction(handle, "vterm_screen_get_cell", c.screenGetCell, error) &&
           TakeFunction(handle, "vterm_screen_convert_color_to_rgb", c.screenConvertColorToRgb, error);
  });
}

}  // namespace plotix
