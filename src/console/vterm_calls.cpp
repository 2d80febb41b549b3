// Loading libvterm when a text screen is made.
#include "console/vterm_calls.h"

#include <dlfcn.h>

namespace plotix {

namespace {

// One function of the library into its slot; false when it is missing.
template <class Function>
bool Take(void* library, const char* name, Function& slot, std::string& error) {
  void* found = dlsym(library, name);
  if (!found) {
    error = std::string(name) + " not found";
    return false;
  }
  slot = reinterpret_cast<Function>(found);
  return true;
}

}  // namespace

bool LoadVTermCalls(VTermCalls& calls, const char* library, std::string& error) {
  calls = {};
  // Kept open to the end: the screens made from it may outlive any one owner.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : std::string("cannot open ") + library;
    return false;
  }
  VTermCalls c;
  const bool all = Take(handle, "vterm_new", c.newTerm, error) && Take(handle, "vterm_free", c.freeTerm, error) &&
                   Take(handle, "vterm_set_utf8", c.setUtf8, error) &&
                   Take(handle, "vterm_input_write", c.inputWrite, error) &&
                   Take(handle, "vterm_output_set_callback", c.outputSetCallback, error) &&
                   Take(handle, "vterm_keyboard_unichar", c.keyboardUnichar, error) &&
                   Take(handle, "vterm_keyboard_key", c.keyboardKey, error) &&
                   Take(handle, "vterm_obtain_state", c.obtainState, error) &&
                   Take(handle, "vterm_state_get_cursorpos", c.stateGetCursorPos, error) &&
                   Take(handle, "vterm_state_set_default_colors", c.stateSetDefaultColors, error) &&
                   Take(handle, "vterm_state_set_palette_color", c.stateSetPaletteColor, error) &&
                   Take(handle, "vterm_state_set_bold_highbright", c.stateSetBoldHighbright, error) &&
                   Take(handle, "vterm_obtain_screen", c.obtainScreen, error) &&
                   Take(handle, "vterm_screen_set_callbacks", c.screenSetCallbacks, error) &&
                   Take(handle, "vterm_screen_enable_altscreen", c.screenEnableAltscreen, error) &&
                   Take(handle, "vterm_screen_flush_damage", c.screenFlushDamage, error) &&
                   Take(handle, "vterm_screen_set_damage_merge", c.screenSetDamageMerge, error) &&
                   Take(handle, "vterm_screen_reset", c.screenReset, error) &&
                   Take(handle, "vterm_screen_get_cell", c.screenGetCell, error) &&
                   Take(handle, "vterm_screen_convert_color_to_rgb", c.screenConvertColorToRgb, error);
  if (!all) {
    dlclose(handle);
    return false;
  }
  calls = c;
  return true;
}

}  // namespace plotix
