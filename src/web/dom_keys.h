// The page's keyboard: a DOM key event (its `code`, `key` and modifiers) as
// the window interface's neutral key events. Pure, so that it is tested
// without a browser.
#pragma once
#include <string_view>
#include <vector>

#include "host/window_api.h"

namespace plotix {

struct DomKey {
  std::string_view code;  // the physical key: "KeyA", "Digit1", "ArrowUp", "NumpadEnter"
  std::string_view key;   // what it means: "a", "A", "é", "Enter", "ArrowUp", "Dead"
  bool shift = false, ctrl = false, alt = false, meta = false;
  bool altGraph = false;  // AltGr held (some systems report it as Ctrl+Alt as well)
  bool repeat = false;    // the system's auto-repeat of a key held down
};

// Appends the key's events; false when there are none (a modifier alone, a
// dead key, the system's Meta combinations). F11 and Alt+Enter are events
// too: the host takes them for the full screen, as from any window.
bool MapDomKey(const DomKey& k, std::vector<PlotixEvent>& out);

}  // namespace plotix
