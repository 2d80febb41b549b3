// The pieces of the drawing-file reader: the line reader, the keyword
// lookup and the field scanners, each working on one line in place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace plotix {

// Longest line kept; the rest of a longer line is skipped. Above the
// longest line the editor writes: a 180-character note at any position, or
// an arc whose two angles are the largest doubles written with four
// decimals (about 670 characters).
constexpr std::size_t MaxFileLine = 1024;
// Of a double-quoted text only this many characters are kept; the rest up
// to the closing quote is skipped, so that a note of any length keeps its
// closing quote and its size.
constexpr std::size_t MaxQuotedKept = 180;
constexpr std::size_t ReadBlockSize = 64 * 1024;

// Reads lines ended by CR, CR LF or a lone LF, up to the physical end or the
// first Ctrl-Z, a block at a time. A last line without an end is still a
// line. A line is handed out as a view into the block; one that crosses the
// block's end, or has to be cut, is copied (cut) into `kept`.
struct LineReader {
  std::streambuf* buf = nullptr;
  std::unique_ptr<char[]> block;  // filled by the reads only, never cleared
  std::size_t blockSize = 0;
  std::size_t next = 0;    // first byte of the block not yet taken
  std::size_t filled = 0;  // bytes in the block
  std::string kept;
  bool atEnd = false;    // the stream has no more bytes
  bool stopped = false;  // no more lines: the end or a Ctrl-Z was reached
  bool skipLf = false;   // the last line ended with a CR at the block's end
  explicit LineReader(std::streambuf* b, std::size_t blockSize = ReadBlockSize);
};
// The next line, each quoted text cut to MaxQuotedKept characters and the
// whole to MaxFileLine; valid until the next call.
bool ReadFileLine(LineReader& r, std::string_view& line);

enum class LineKind { None, Line, Dot, Note, Arc };
// The first keyword of LINE, PIXON, PICT, ARC (in that order) that occurs in
// the line outside double-quoted text; case-sensitive.
LineKind FindKeyword(std::string_view line);

// The scanners advance `pos` (0-based) through the line and return false
// when a marker they need is missing from the rest of the line.
// "#", then the text up to the next blank as a 16-bit integer (0 when it is
// not one); `pos` is left at the blank.
bool ReadHashNumber(std::string_view line, std::size_t& pos, int16_t& value);
// Blanks skipped, then the token up to the next blank as a decimal number (0
// when it is not one); `pos` is left at the blank.
bool ReadRealToken(std::string_view line, std::size_t& pos, double& value);
// The text between the next two double quotes (at most 180 characters), as
// a view into the line; `pos` is left at the closing quote.
bool ReadQuotedText(std::string_view line, std::size_t& pos, std::string_view& text);
// The note size: the character two places after the closing quote, a digit
// giving its value and anything else 0.
bool ReadNoteSize(std::string_view line, std::size_t pos, int16_t& size);

// Conversions used by the scanners; false when the text is not a number of
// that kind (or, for integers, lies outside the 16-bit range).
bool ParseInt16(std::string_view text, int16_t& value);
bool ParseDecimal(std::string_view text, double& value);

}  // namespace plotix
