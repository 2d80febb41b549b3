// Replay-script pieces and trace readers the end-to-end tests share.
#pragma once
#include <algorithm>
#include <string>

#include "support/harness.h"

namespace plotix::test {

// The PLOTIX.opt of a test run: driver 0, /bin/sh, a transfer program that
// does nothing.
inline const std::string DefaultOpt = "0\n/bin/sh\n/bin/true\n\n";

// The first and last line of a drawing file as the editor saves it.
inline const std::string FileHeader = "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n";
inline const std::string FileEnd = "\\>>\r\n";

// Quit and answer yes to "Are you sure".
inline const std::string QuitYes = "key q\nkey y\nkey Enter\n";

// A script line repeated n times.
inline std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

// Type a text and end it with Enter.
inline std::string Typed(const std::string& text) {
  return text.empty() ? "key Enter\n" : "text " + text + "\nkey Enter\n";
}

// Backspace n times: takes back the name offered at a prompt.
inline std::string Erase(int n) { return Repeat("key Backspace", n); }

// Whether a trace shows `text` as a message.
inline bool Shown(const std::string& trace, const std::string& text) {
  const auto m = Messages(trace);
  return std::find(m.begin(), m.end(), text) != m.end();
}

}  // namespace plotix::test
