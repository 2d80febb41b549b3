// plotix --render: a drawing file's Canvas as a PNG, without a window.
#pragma once

namespace plotix {

// plotix --render DRAWING OUT.png [--scale N]; returns the exit code.
int RenderMain(int argc, char** argv);

}  // namespace plotix
