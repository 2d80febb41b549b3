// plotix --render and --grob: a drawing file's Canvas as a PNG, or the
// whole picture as a GROB file for the calculator, without a window.
#pragma once
#include <string>

#include "files/image_grob.h"

namespace plotix {

// The image options, shared by --render, --grob and the editor's template:
// --dither floyd-steinberg|atkinson|ordered, --threshold N, --invert,
// --gamma G, --fill. Takes argv[i] (and its value, moving i on) when it is
// one of them.
enum class ImageOptionParse { Taken, NotMine, Wrong };
struct ImageOptionsSeen {
  bool dither = false, gamma = false;
};
ImageOptionParse ParseImageOption(int argc, char** argv, int& i, ImageOptions& options, ImageOptionsSeen& seen,
                                  std::string& error);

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
