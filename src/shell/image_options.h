// The image options on a command line, shared by --render, --grob and the
// editor's --template.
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

// A whole number from `low` to `high`, digits only (at most three).
bool ParseWholeNumber(const std::string& text, int low, int high, int& value);

}  // namespace plotix
