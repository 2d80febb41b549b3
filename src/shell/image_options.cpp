// The image options on a command line.
#include "shell/image_options.h"

#include <cstdlib>

namespace plotix {

// Parses the image options one at a time for a caller that walks argv. ParseImageOption answers
// NotMine for a foreign argument, leaving it to the caller, and sets the error text whenever it
// answers Wrong. Repeats are caught through the flags themselves for --invert and --fill, and
// through ImageOptionsSeen for the options with a value.
bool ParseWholeNumber(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high;
}

ImageOptionParse ParseImageOption(int argc, char** argv, int& i, ImageOptions& options, ImageOptionsSeen& seen,
                                  std::string& error) {
  const std::string arg = argv[i];
  const bool dither = arg == "--dither", threshold = arg == "--threshold", gamma = arg == "--gamma";
  if (arg == "--invert" || arg == "--fill") {
    bool& flag = arg == "--invert" ? options.invert : options.fill;
    if (flag) {
      error = "option " + arg + " given twice";
      return ImageOptionParse::Wrong;
    }
    flag = true;
    return ImageOptionParse::Taken;
  }
  if (!dither && !threshold && !gamma) return ImageOptionParse::NotMine;
  if (i + 1 >= argc) {
    error = "option " + arg + " needs a value";
    return ImageOptionParse::Wrong;
  }
  // Leaves i on the value, so the caller's own step goes on to the next option.
  const std::string value = argv[++i];
  if (gamma) {
    // strtod: not every standard library has from_chars for doubles (the
    // program never changes LC_NUMERIC, so the point is ".").
    char* end = nullptr;
    // strtod would skip a leading space, so that case is kept from it; end then stays null and the
    // test below refuses the value.
    const double g = value.empty() || value[0] == ' ' ? 0 : std::strtod(value.c_str(), &end);
    // Text left over, as in "1.5x", stops end short of the string's end. The range test is written
    // negated so that NaN fails it too.
    if (seen.gamma || end != value.c_str() + value.size() || !(g >= 0.05 && g <= 20)) {
      error = "--gamma takes one number from 0.05 to 20";
      return ImageOptionParse::Wrong;
    }
    options.gamma = g;
    seen.gamma = true;
    return ImageOptionParse::Taken;
  }
  if (seen.dither) {
    error = "--dither and --threshold: only one, once";
    return ImageOptionParse::Wrong;
  }
  // One flag serves both options, since a threshold is itself a choice of dither: "--threshold 90
  // --dither atkinson" is refused at the second.
  seen.dither = true;
  if (threshold) {
    if (!ParseWholeNumber(value, 0, 255, options.threshold)) {
      error = "--threshold takes a number from 0 to 255";
      return ImageOptionParse::Wrong;
    }
    options.dither = Dither::Threshold;
  } else if (value == "floyd-steinberg") {
    options.dither = Dither::FloydSteinberg;
  } else if (value == "atkinson") {
    options.dither = Dither::Atkinson;
  } else if (value == "ordered") {
    options.dither = Dither::Ordered;
  } else {
    error = "--dither takes floyd-steinberg, atkinson or ordered";
    return ImageOptionParse::Wrong;
  }
  return ImageOptionParse::Taken;
}

}  // namespace plotix
