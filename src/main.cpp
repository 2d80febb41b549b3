// The editor's entry point: --render and --grob draw a file without the
// editor, --send sends one; everything else starts it, after the process's
// own set-up (signal handlers, character type).
#include <cstring>

#include "shell/render.h"
#include "shell/send.h"
#include "shell/startup.h"
#include "system/process_start.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--render") == 0) return plotix::RenderMain(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--grob") == 0) return plotix::GrobMain(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--send") == 0) return plotix::SendMain(argc, argv);
  plotix::StartEditorProcess();
  return plotix::PlotixMain(argc, argv);
}
