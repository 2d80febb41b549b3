// The HP 48's character set: what each code 127..255 shows and how the
// calculator's ASCII transfer spells it, the typed characters that arrive as
// those codes, and the transfer's decoding of a text it imports.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plotix {

struct CalcChar {
  std::string_view utf8;         // the character as Unicode text (x̄ is two code points)
  std::string_view translation;  // its ASCII-transfer spelling, "\pi"; empty when it has none
};

// Codes 127..255; any lower code is its ASCII character without a translation.
const CalcChar& CalcCharOf(unsigned char code);

// The calculator code of the typed character that starts `utf8` at `i`
// (`i` advanced past it): the code whose character it is, or whose common
// look-alike it is (∑ as Σ, ∆ as Δ, the ohm sign as Ω, μ as µ); ASCII as
// itself; '?' for any other character. A malformed byte counts as one
// character; 0 at the end of the text.
int CalcCodeOfText(std::string_view utf8, std::size_t& i);

// The text as the calculator imports it in translation mode 3: "\\" is one
// backslash, each translation and "\ddd" (three decimal digits, up to 255)
// its code; any other backslash stays as it is, and what follows it is read
// as ordinary text.
std::string DecodeCalcTransfer(std::string_view text);

}  // namespace plotix
