// The HP 48 character table. Codes 128..159 are the calculator's own
// characters, 160..255 Latin-1; the translations are those of the
// calculator's ASCII transfer (translation mode 3).
#include "device/calc_chars.h"

#include <array>

namespace plotix {

namespace {

constexpr CalcChar Own[] = {
    {"\u2592", ""},       // 127 medium shade (raw in a transfer)
    {"\u2220", "\\<)"},   // 128 angle
    {"x\u0304", "\\x-"},  // 129 x bar
    {"\u2207", "\\.V"},   // 130 nabla
    {"\u221A", "\\v/"},   // 131 square root
    {"\u222B", "\\.S"},   // 132 integral
    {"\u03A3", "\\GS"},   // 133 sigma
    {"\u25B6", "\\|>"},   // 134 right triangle
    {"\u03C0", "\\pi"},   // 135 pi
    {"\u2202", "\\.d"},   // 136 partial derivative
    {"\u2264", "\\<="},   // 137 less or equal
    {"\u2265", "\\>="},   // 138 greater or equal
    {"\u2260", "\\=/"},   // 139 not equal
    {"\u03B1", "\\Ga"},   // 140 alpha
    {"\u2192", "\\->"},   // 141 right arrow
    {"\u2190", "\\<-"},   // 142 left arrow
    {"\u2193", "\\|v"},   // 143 down arrow
    {"\u2191", "\\|^"},   // 144 up arrow
    {"\u03B3", "\\Gg"},   // 145 gamma
    {"\u03B4", "\\Gd"},   // 146 delta
    {"\u03B5", "\\Ge"},   // 147 epsilon
    {"\u03B7", "\\Gn"},   // 148 eta
    {"\u03B8", "\\Gh"},   // 149 theta
    {"\u03BB", "\\Gl"},   // 150 lambda
    {"\u03C1", "\\Gr"},   // 151 rho
    {"\u03C3", "\\Gs"},   // 152 sigma
    {"\u03C4", "\\Gt"},   // 153 tau
    {"\u03C9", "\\Gw"},   // 154 omega
    {"\u0394", "\\GD"},   // 155 capital delta
    {"\u03A0", "\\PI"},   // 156 capital pi
    {"\u03A9", "\\GW"},   // 157 capital omega
    {"\u25A0", "\\[]"},   // 158 black square
    {"\u221E", "\\oo"},   // 159 infinity
};
static_assert(std::size(Own) == 33);

struct Spelled {
  unsigned char code;
  std::string_view translation;
};
constexpr Spelled Latin1Translations[] = {{171, "\\<<"}, {176, "\\^o"}, {181, "\\Gm"}, {187, "\\>>"},
                                          {215, "\\.x"}, {216, "\\O/"}, {223, "\\Gb"}, {247, "\\:-"}};

// Characters typed for a calculator character they look like.
struct LookAlike {
  std::string_view utf8;
  unsigned char code;
};
constexpr LookAlike LookAlikes[] = {
    {"\u2211", 133},  // n-ary summation for sigma
    {"\u2206", 155},  // increment for capital delta
    {"\u2126", 157},  // ohm sign for capital omega
    {"\u03BC", 181},  // Greek mu for the micro sign
};

struct Table {
  std::array<std::string, 256> utf8;  // Latin-1 as UTF-8; the others from Own
  std::array<CalcChar, 256> chars;
};

Table MakeTable() {
  Table t;
  for (int c = 0; c < 256; ++c) {
    if (c < 0x80) {
      t.utf8[c] = std::string(1, static_cast<char>(c));
    } else if (c >= 160) {
      t.utf8[c] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  for (int c = 0; c < 256; ++c) {
    const bool own = c >= 127 && c < 160;
    t.chars[c] = {own ? Own[c - 127].utf8 : std::string_view(t.utf8[c]), own ? Own[c - 127].translation : ""};
  }
  for (const Spelled& s : Latin1Translations) t.chars[s.code].translation = s.translation;
  return t;
}

const Table& TheTable() {
  static const Table t = MakeTable();
  return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of bytes of the UTF-8 sequence that starts with b (1 for a
// byte that starts none).
std::size_t SequenceLength(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 1;
}

}  // namespace

const CalcChar& CalcCharOf(unsigned char code) { return TheTable().chars[code]; }

int CalcCodeOfText(std::string_view utf8, std::size_t& i) {
  if (i >= utf8.size()) return 0;
  const std::string_view rest = utf8.substr(i);
  // The longest character of the table that the text starts with, so that
  // x followed by the combining macron is x bar and not x.
  int best = -1;
  std::size_t bestLength = 0;
  const Table& t = TheTable();
  auto consider = [&](std::string_view s, int code) {
    if (!s.empty() && s.size() > bestLength && rest.starts_with(s)) {
      best = code;
      bestLength = s.size();
    }
  };
  for (int c = 0; c < 0x80; ++c) consider(t.utf8[c], c);
  for (int c = 127; c < 256; ++c) consider(t.chars[c].utf8, c);
  for (const LookAlike& l : LookAlikes) consider(l.utf8, l.code);
  if (best >= 0) {
    i += bestLength;
    return best;
  }
  // Any other character: its whole sequence, when it is one.
  std::size_t n = SequenceLength(static_cast<unsigned char>(rest[0]));
  for (std::size_t k = 1; k < n; ++k)
    if (k >= rest.size() || (static_cast<unsigned char>(rest[k]) & 0xC0) != 0x80) n = 1;
  i += n;
  return '?';
}

std::string DecodeCalcTransfer(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const Table& t = TheTable();
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\\\\")) {
      out += '\\';
      i += 2;
      continue;
    }
    if (rest.size() >= 4 && IsDigit(rest[1]) && IsDigit(rest[2]) && IsDigit(rest[3])) {
      const int code = (rest[1] - '0') * 100 + (rest[2] - '0') * 10 + (rest[3] - '0');
      if (code <= 255) {
        out += static_cast<char>(code);
        i += 4;
        continue;
      }
    }
    int found = -1;
    for (int c = 127; c < 256 && found < 0; ++c)
      if (!t.chars[c].translation.empty() && rest.starts_with(t.chars[c].translation)) found = c;
    if (found >= 0) {
      out += static_cast<char>(found);
      i += t.chars[found].translation.size();
      continue;
    }
    out += text[i++];  // an unknown sequence keeps its backslash
  }
  return out;
}

}  // namespace plotix
