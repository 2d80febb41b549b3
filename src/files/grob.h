// The picture as one HP 48 graphics object: the 131 x 64 bitmap of the
// drawing in calculator view, its GROB text file, and the reading of it back.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/store.h"

namespace plotix {

constexpr int GrobWidth = 131;
constexpr int GrobHeight = 64;
constexpr int GrobRowDigits = 34;  // 131 pixels padded to 136, four to a digit

// The calculator's display, row by row; points off it are ignored.
struct GrobBitmap {
  std::array<bool, GrobWidth * GrobHeight> lit{};
  bool At(int x, int y) const { return x >= 0 && x < GrobWidth && y >= 0 && y < GrobHeight && lit[y * GrobWidth + x]; }
  void Set(int x, int y, bool on) {
    if (x >= 0 && x < GrobWidth && y >= 0 && y < GrobHeight) lit[y * GrobWidth + x] = on;
  }
  friend bool operator==(const GrobBitmap&, const GrobBitmap&) = default;
};

// The drawing as the calculator view shows it: each note's graphics object
// replaces its rectangle (notes first, in list order), then the lines, dots
// and arcs light their pixels; everything clipped to the display.
GrobBitmap PictureBitmap(const Store& s);
// One note put as REPL puts its graphics object: the whole rectangle, lit
// and unlit pixels alike, clipped to the display.
void ReplaceWithNote(GrobBitmap& b, const NoteData& note);

// The first object of the drawing's program that the calculator refuses,
// described in a line of text: a coordinate or radius below 0, written with
// a sign after its "#", is Invalid Syntax, so the whole program does not
// parse (the first such object in the file's order: notes, lines, dots,
// arcs); else a note whose size ->GROB does not take, where the program
// stops. Empty when the calculator runs the program to its end.
std::string CalculatorRefusal(const Store& s);

// The HP 48 text file of one graphics object: "%%HP: T(3)A(D)F(.);", then
// "GROB 131 64 " and the 64 rows as one word of hexadecimal digits (the
// first digit the leftmost four pixels, its lowest bit the leftmost pixel),
// CR LF after each line.
std::string GrobFileText(const GrobBitmap& b);
// The bitmap of such a file; false when the text is not exactly that form
// (a padding bit set included).
bool ReadGrobFileText(std::string_view text, GrobBitmap& out);

}  // namespace plotix
