// The template: an image to trace over, converted as --grob converts it and
// shown under the Canvas by the host's template layer (F3 shows and hides
// it). It is no part of the drawing: nothing reads, saves or undoes it.
#pragma once
#include <cstdint>
#include <string>

#include "files/grob.h"
#include "files/image_grob.h"
#include "state/program.h"

namespace plotix {

// Where the template comes from: a PNG or JPEG file, or pixels decoded
// elsewhere (8-bit RGBA, row by row, with their EXIF orientation), which
// are used when `rgba` is set.
struct TemplateSource {
  std::string path;
  const uint8_t* rgba = nullptr;
  int width = 0, height = 0;
  int orientation = 1;
};

// The template's calculator pixels; false with the reason ("cannot read
// PATH: ...").
bool ReadTemplate(const TemplateSource& source, const ImageOptions& options, GrobBitmap& out, std::string& error);
// Lay these pixels under the Canvas, shown (a started program: the layout
// is known).
void ShowTemplate(Program& p, const GrobBitmap& b);
// Both: the one call that makes an image the template.
bool LoadTemplate(Program& p, const TemplateSource& source, const ImageOptions& options, std::string& error);
// F3: show or hide the template; nothing without one.
void ToggleTemplate(Program& p);

}  // namespace plotix
