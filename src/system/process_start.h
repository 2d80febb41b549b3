// What the editor's process sets up once, at its entry, for its whole life:
// the handlers of the terminating signals and a UTF-8 character type. The
// host and the window module take them as they find them, so a program run
// inside another process (the tests' headless programs) changes nothing of
// that process.
#pragma once

namespace plotix {

void StartEditorProcess();

}  // namespace plotix
