// The editor's entry point.
#include "shell/startup.h"

int main(int argc, char** argv) { return plotix::PlotixMain(argc, argv); }
