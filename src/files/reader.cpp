// The drawing-file reader's pieces: lines read a block at a time and handed
// out in place, the keyword lookup, and the scanners over one line.
#include "files/reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device/pc_keys.h"
#include "state/store.h"

namespace plotix {

static_assert(MaxQuotedKept == MaxText, "a note keeps what the reader keeps of its text");

namespace {

bool EndsLine(char c) { return c == '\r' || c == '\n' || c == KeyCtrlZ; }

// Eight bytes at a time: whether any byte of w is c (exact as a yes or no).
constexpr uint64_t EveryByte = 0x0101010101010101ull;
bool HasByte(uint64_t w, unsigned char c) {
  const uint64_t v = w ^ (EveryByte * c);
  return ((v - EveryByte) & ~v & (EveryByte << 7)) != 0;
}

const char* FindLineEnd(const char* from, const char* to) {
  for (uint64_t w; to - from >= 8; from += 8) {
    std::memcpy(&w, from, 8);
    if (HasByte(w, '\r') || HasByte(w, '\n') || HasByte(w, KeyCtrlZ)) break;
  }
  while (from < to && !EndsLine(*from)) ++from;
  return from;
}

const char* FindChar(const char* from, const char* to, char c) {
  if (from >= to) return nullptr;
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
}

// How a line is cut while it is kept: the quote state and the characters
// seen in the current quoted text.
struct LineCut {
  bool quoted = false;
  std::size_t run = 0;
};

// Append `piece` to `kept` as the reader keeps a line: each quoted text cut
// to MaxQuotedKept characters, the whole to MaxFileLine.
void KeepCut(LineCut& cut, std::string& kept, std::string_view piece) {
  for (char c : piece) {
    if (kept.size() >= MaxFileLine) return;  // nothing more is stored
    if (c == '"') {
      cut.quoted = !cut.quoted;
      cut.run = 0;
    } else if (cut.quoted && cut.run++ >= MaxQuotedKept) {
      continue;
    }
    kept.push_back(c);
  }
}

// True when KeepCut would change the line: it is too long, or one of its
// quoted texts is.
bool NeedsCut(std::string_view line) {
  if (line.size() > MaxFileLine) return true;
  if (line.size() <= MaxQuotedKept + 1) return false;
  const char* end = line.data() + line.size();
  for (const char* open = FindChar(line.data(), end, '"'); open;) {
    const char* close = FindChar(open + 1, end, '"');
    if ((close ? close : end) - open - 1 > static_cast<std::ptrdiff_t>(MaxQuotedKept)) return true;
    open = close ? FindChar(close + 1, end, '"') : nullptr;
  }
  return false;
}

// Read the next block when the last one is used up; false at the end.
bool FillBlock(LineReader& r) {
  if (r.next < r.filled) return true;
  if (r.atEnd || !r.buf) return false;
  const std::streamsize got = r.buf->sgetn(r.block.get(), static_cast<std::streamsize>(r.blockSize));
  r.next = 0;
  r.filled = got > 0 ? static_cast<std::size_t>(got) : 0;
  if (r.filled == 0) r.atEnd = true;
  return r.filled > 0;
}

// Take the byte that ended the line at r.next; true when it leaves a line
// (a Ctrl-Z right at the start of a line leaves none).
bool TakeLineEnd(LineReader& r, bool any) {
  const char c = r.block[r.next++];
  if (c == KeyCtrlZ) {
    r.stopped = true;
    return any;
  }
  if (c == '\r') {
    if (r.next < r.filled) {
      if (r.block[r.next] == '\n') ++r.next;
    } else {
      r.skipLf = true;  // the LF, if any, is in the next block
    }
  }
  return true;
}

}  // namespace

// The block is left unzeroed (what make_unique_for_overwrite gives, which
// not every standard library has).
LineReader::LineReader(std::streambuf* b, std::size_t size)
    : buf(b), block(new char[size ? size : 1]), blockSize(size ? size : 1) {}

bool ReadFileLine(LineReader& r, std::string_view& line) {
  line = {};
  if (r.stopped) return false;
  if (r.skipLf) {
    r.skipLf = false;
    if (FillBlock(r) && r.block[r.next] == '\n') ++r.next;
  }
  if (!FillBlock(r)) {
    r.stopped = true;
    return false;
  }
  // The whole line in the block: handed out in place unless it must be cut.
  const char* start = r.block.get() + r.next;
  const char* blockEnd = r.block.get() + r.filled;
  const char* end = FindLineEnd(start, blockEnd);
  if (end < blockEnd) {
    line = {start, static_cast<std::size_t>(end - start)};
    if (NeedsCut(line)) {
      r.kept.clear();
      LineCut cut;
      KeepCut(cut, r.kept, line);
      line = r.kept;
    }
    r.next = static_cast<std::size_t>(end - r.block.get());
    return TakeLineEnd(r, end > start);
  }
  // The line goes on past the block: kept (cut) block by block.
  r.kept.clear();
  LineCut cut;
  bool any = false;
  for (;;) {
    start = r.block.get() + r.next;
    blockEnd = r.block.get() + r.filled;
    end = FindLineEnd(start, blockEnd);
    KeepCut(cut, r.kept, {start, static_cast<std::size_t>(end - start)});
    any = any || end > start;
    r.next = static_cast<std::size_t>(end - r.block.get());
    if (end < blockEnd) {
      line = r.kept;
      return TakeLineEnd(r, any);
    }
    if (!FillBlock(r)) {
      r.stopped = true;
      line = r.kept;
      return any;
    }
  }
}

LineKind FindKeyword(std::string_view line) {
  // One pass; a keyword counts only where it begins outside quoted text (its
  // letters are no quotes, so it then lies wholly outside).
  bool quoted = false, dot = false, note = false, arc = false;
  const char* s = line.data();
  const std::size_t n = line.size();
  auto at = [&](std::size_t i, std::string_view word) {
    return n - i >= word.size() && std::memcmp(s + i, word.data(), word.size()) == 0;
  };
  // The letters the pass looks at; every other byte is skipped by one lookup.
  static constexpr auto Marks = [] {
    std::array<bool, 256> m{};
    for (unsigned char c : {'"', 'L', 'P', 'A'}) m[c] = true;
    return m;
  }();
  for (std::size_t i = 0; i < n; ++i) {
    if (!Marks[static_cast<unsigned char>(s[i])]) continue;
    switch (s[i]) {
      case '"': quoted = !quoted; break;
      case 'L':
        if (!quoted && at(i, "LINE")) return LineKind::Line;
        break;
      case 'P':
        if (!quoted) {
          dot = dot || at(i, "PIXON");
          note = note || at(i, "PICT");
        }
        break;
      case 'A': arc = arc || (!quoted && at(i, "ARC")); break;
      default: break;
    }
  }
  if (dot) return LineKind::Dot;
  if (note) return LineKind::Note;
  if (arc) return LineKind::Arc;
  return LineKind::None;
}

bool ParseInt16(std::string_view text, int16_t& value) {
  bool negative = !text.empty() && text[0] == '-';
  std::size_t i = !text.empty() && (text[0] == '+' || negative) ? 1 : 0;
  if (i == text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 32768) return false;
  }
  if (negative) v = -v;
  if (v > INT16_MAX) return false;
  value = static_cast<int16_t>(v);
  return true;
}

namespace {

// A checked decimal as the nearest double; false when it is out of range (a
// magnitude beyond the largest double, or a non-zero value that rounds to
// zero). Where the standard library has no from_chars for double, strtod in
// the C locale gives the same correctly rounded value.
bool ToDouble(std::string_view text, double& v) {
#if defined(__cpp_lib_to_chars)
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size();
#else
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double r = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || std::isinf(r) || (r == 0 && errno == ERANGE)) return false;
  v = r;
  return true;
#endif
}

}  // namespace

bool ParseDecimal(std::string_view text, double& value) {
  // Sign, digits with an optional point and fraction, optional exponent;
  // nothing else (no hexadecimal, no infinities).
  std::size_t i = 0, n = text.size();
  auto digits = [&] {
    std::size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t start = n > 0 && text[0] == '+' ? 1 : 0;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < n && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != n) return false;
  double v = 0.0;
  if (!ToDouble(text.substr(start), v)) return false;
  value = v;
  return true;
}

bool ReadHashNumber(std::string_view line, std::size_t& pos, int16_t& value) {
  const std::size_t n = line.size();
  std::size_t hash = pos;
  while (hash < n && line[hash] != '#') ++hash;
  if (hash >= n) return false;
  // The usual number, plain digits up to the blank, converted on the way.
  std::size_t blank = hash + 1;
  long v = 0;
  while (blank < n && line[blank] >= '0' && line[blank] <= '9' && v <= 32767) v = v * 10 + (line[blank++] - '0');
  if (blank < n && line[blank] == ' ' && blank > hash + 1 && v <= 32767) {
    value = static_cast<int16_t>(v);
    pos = blank;
    return true;
  }
  while (blank < n && line[blank] != ' ') ++blank;
  if (blank >= n) return false;
  if (!ParseInt16(line.substr(hash + 1, blank - hash - 1), value)) value = 0;
  pos = blank;
  return true;
}

bool ReadRealToken(std::string_view line, std::size_t& pos, double& value) {
  const std::size_t first = line.find_first_not_of(' ', pos);
  if (first == std::string_view::npos) return false;
  const std::size_t blank = line.find(' ', first);
  if (blank == std::string_view::npos) return false;
  if (!ParseDecimal(line.substr(first, blank - first), value)) value = 0.0;
  pos = blank;
  return true;
}

bool ReadQuotedText(std::string_view line, std::size_t& pos, std::string_view& text) {
  const std::size_t open = line.find('"', pos);
  if (open == std::string_view::npos) return false;
  const std::size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos) return false;
  text = line.substr(open + 1, std::min(close - open - 1, MaxText));
  pos = close;
  return true;
}

bool ReadNoteSize(std::string_view line, std::size_t pos, int16_t& size) {
  if (pos + 2 >= line.size()) return false;
  const char c = line[pos + 2];
  size = static_cast<int16_t>(c >= '0' && c <= '9' ? c - '0' : 0);
  return true;
}

}  // namespace plotix
