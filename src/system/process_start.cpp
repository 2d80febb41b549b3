// The editor process's start (process_start.h).
#include "system/process_start.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "system/signals.h"

namespace plotix {

namespace {

// The window's title holds dashes beyond ASCII, which X11 takes only in a
// UTF-8 locale: the user's character set if it is UTF-8, C.UTF-8 otherwise.
// Only the character classification changes, never how numbers are read.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

void StartEditorProcess() {
  InstallTerminationHandlers();
  UseUtf8Characters();
}

}  // namespace plotix
