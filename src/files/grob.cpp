// The drawing as a 131 x 64 bitmap in calculator view and its GROB text
// file, written for the HP 48's ASCII transfer and read back for checks.
#include "files/grob.h"

#include "canvas/pixel_walk.h"
#include "device/calc_font.h"

namespace plotix {

namespace {

// Turns the drawing's lists into a bitmap, and the bitmap into GROB text and back. PictureBitmap
// walks the lists and lights pixels, GrobFileText packs them four to a digit, and ReadGrobFileText
// accepts only text of that same shape. CalculatorRefusal works on the lists alone and builds no
// bitmap. The writer and the reader share the header, the prefix and the bit order, so a change to
// one must be made in the other.
constexpr std::string_view GrobHeader = "%%HP: T(3)A(D)F(.);\r\n";
constexpr std::string_view GrobPrefix = "GROB 131 64 ";
constexpr char HexDigits[] = "0123456789ABCDEF";

// Lower-case digits give -1 too, since the writer emits only upper case.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The rectangle is blanked before the text is lit, so a later note wipes whatever an earlier one
// left beneath it.
void ReplaceWithNote(GrobBitmap& b, const NoteData& note) {
  const CalcNoteExtent box = CalcNoteSize(note.Size, note.Text);
  for (int row = 0; row < box.height; ++row)
    for (int col = 0; col < box.width; ++col) b.Set(note.Pos.x + col, note.Pos.y + row, false);
  ForEachCalcNotePixel(note.Pos.x, note.Pos.y, note.Size, note.Text, [&](int x, int y) { b.Set(x, y, true); });
}

namespace {

std::string Pair(CalcPoint c) { return "{ #" + std::to_string(c.x) + " #" + std::to_string(c.y) + " }"; }
bool Signed(CalcPoint c) { return c.x < 0 || c.y < 0; }

}  // namespace

// Each loop also tests object.empty(), so the first hit ends its own loop and skips the later
// lists. Stopping at a null Next keeps the sentinel out.
std::string CalculatorRefusal(const Store& s) {
  std::string object;
  for (NoteNode* n = s.NoteList; n && n->Next && object.empty(); n = n->Next)
    if (Signed(n->Data.Pos)) object = "the note at " + Pair(n->Data.Pos);
  for (LineNode* n = s.LineList; n && n->Next && object.empty(); n = n->Next)
    if (Signed(n->Data.P1) || Signed(n->Data.P2)) object = "the line " + Pair(n->Data.P1) + Pair(n->Data.P2);
  for (DotNode* n = s.DotList; n && n->Next && object.empty(); n = n->Next)
    if (Signed(n->Data.Pos)) object = "the dot " + Pair(n->Data.Pos);
  for (ArcNode* n = s.ArcList; n && n->Next && object.empty(); n = n->Next)
    if (Signed(n->Data.Centre) || n->Data.Radius < 0)
      object = "the arc " + Pair(n->Data.Centre) + " #" + std::to_string(n->Data.Radius);
  if (!object.empty())
    return "the calculator cannot read this drawing's program: " + object +
           " has a negative number, and a binary integer with a sign is Invalid Syntax";
  // Sizes are checked only once no sign was found, because a sign stops the whole program from
  // parsing, before any note could run.
  for (NoteNode* n = s.NoteList; n && n->Next; n = n->Next)
    if (CalcFontFor(n->Data.Size) == 0)
      return "the calculator's program stops at the note at " + Pair(n->Data.Pos) + ": \\->GROB takes no size " +
             std::to_string(n->Data.Size);
  return {};
}

GrobBitmap PictureBitmap(const Store& s) {
  GrobBitmap b;
  auto light = [&](CalcPoint c) { b.Set(c.x, c.y, true); };
  // Notes must come first: their blanking would otherwise erase lines, dots and arcs crossing the
  // rectangle.
  for (NoteNode* n = s.NoteList; n && n->Next; n = n->Next) ReplaceWithNote(b, n->Data);
  for (LineNode* n = s.LineList; n && n->Next; n = n->Next) ForEachLinePixel(n->Data.P1, n->Data.P2, light);
  for (DotNode* n = s.DotList; n && n->Next; n = n->Next) light(n->Data.Pos);
  for (ArcNode* n = s.ArcList; n && n->Next; n = n->Next) {
    const ArcData& a = n->Data;
    ForEachArcPixel(a.Centre, a.Radius, a.StartAngle, a.EndAngle, light);
  }
  return b;
}

std::string GrobFileText(const GrobBitmap& b) {
  std::string out(GrobHeader);
  out += GrobPrefix;
  for (int y = 0; y < GrobHeight; ++y)
    for (int digit = 0; digit < GrobRowDigits; ++digit) {
      int value = 0;
      // The leftmost pixel has weight 1: pixels 1 and 3 lit give 2 + 8 = 10, written A. At answers
      // false from x = 131 on, so padding bits stay 0.
      for (int bit = 0; bit < 4; ++bit)
        if (b.At(4 * digit + bit, y)) value |= 1 << bit;
      out += HexDigits[value];
    }
  out += "\r\n";
  return out;
}

bool ReadGrobFileText(std::string_view text, GrobBitmap& out) {
  const std::size_t digits = static_cast<std::size_t>(GrobRowDigits) * GrobHeight;
  // The exact length, 21 + 12 + 2176 + 2 = 2211 characters, keeps every index in the digit loop
  // within the text.
  if (text.size() != GrobHeader.size() + GrobPrefix.size() + digits + 2) return false;
  if (!text.starts_with(GrobHeader) || !text.ends_with("\r\n")) return false;
  text.remove_prefix(GrobHeader.size());
  if (!text.starts_with(GrobPrefix)) return false;
  text.remove_prefix(GrobPrefix.size());
  GrobBitmap b;
  for (int y = 0; y < GrobHeight; ++y)
    for (int digit = 0; digit < GrobRowDigits; ++digit) {
      const int value = HexValue(text[static_cast<std::size_t>(y * GrobRowDigits + digit)]);
      if (value < 0) return false;
      for (int bit = 0; bit < 4; ++bit) {
        const int x = 4 * digit + bit;
        const bool lit = ((value >> bit) & 1) != 0;
        // Digit 32 covers x = 128 to 131, so its top bit is already padding, as is all of digit
        // 33.
        if (x >= GrobWidth && lit) return false;  // the padding stays blank
        b.Set(x, y, lit);
      }
    }
  // Assigned only after every digit has passed, so a rejected text leaves the caller's bitmap as
  // it was.
  out = b;
  return true;
}

}  // namespace plotix
