// The pieces of the drawing-file reader: the line reader, the keyword
// lookup and the field scanners, each working on one line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>

namespace plotix {

// Longest line kept; the rest of a longer line is skipped. Above the
// longest line the editor writes: a 180-character note at any position, or
// an arc whose two angles are the largest doubles written with four
// decimals (about 670 characters).
constexpr std::size_t MaxFileLine = 1024;

// Reads lines ended by CR, CR LF or a lone LF, up to the physical end or the
// first Ctrl-Z. A last line without an end is still a line.
struct LineReader {
  std::streambuf* buf = nullptr;
  bool ended = false;
};
bool ReadFileLine(LineReader& r, std::string& line);

enum class LineKind { None, Line, Dot, Note, Arc };
// The first keyword of LINE, PIXON, PICT, ARC (in that order) that occurs in
// the line outside double-quoted text; case-sensitive.
LineKind FindKeyword(const std::string& line);

// The scanners advance `pos` (0-based) through the line and return false
// when a marker they need is missing from the rest of the line.
// "#", then the text up to the next blank as a 16-bit integer (0 when it is
// not one); `pos` is left at the blank.
bool ReadHashNumber(const std::string& line, std::size_t& pos, int16_t& value);
// Blanks skipped, then the token up to the next blank as a decimal number (0
// when it is not one); `pos` is left at the blank.
bool ReadRealToken(const std::string& line, std::size_t& pos, double& value);
// The text between the next two double quotes (at most 180 characters);
// `pos` is left at the closing quote.
bool ReadQuotedText(const std::string& line, std::size_t& pos, std::string& text);
// The note size: the character two places after the closing quote, a digit
// giving its value and anything else 0.
bool ReadNoteSize(const std::string& line, std::size_t pos, int16_t& size);

// Conversions used by the scanners; false when the text is not a number of
// that kind (or, for integers, lies outside the 16-bit range).
bool ParseInt16(const std::string& text, int16_t& value);
bool ParseDecimal(const std::string& text, double& value);

}  // namespace plotix
