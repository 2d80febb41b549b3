// plotix --render and --grob: a drawing file's Canvas as a PNG, or the
// whole picture as a GROB file for the calculator, without a window.
#pragma once

namespace plotix {

// plotix --render DRAWING OUT.png [--scale N] [--calculator], or an image
// with the image options as the calculator shows it; returns the exit code:
// 0, 2 when the drawing or image cannot be read, 1 when the PNG cannot be
// written, 64 for a wrong command line.
int RenderMain(int argc, char** argv);
// plotix --grob DRAWING OUT: the picture in calculator view as an HP 48 text
// file holding one GROB 131 x 64; exit codes as for --render. An image
// (PNG or JPEG) is converted for the display and written the same way.
int GrobMain(int argc, char** argv);

}  // namespace plotix
