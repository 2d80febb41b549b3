// The HP 48 character table: characters and translations, typed text to
// calculator codes, and the transfer's decoding of imported text.
#include "device/calc_chars.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace plotix {
namespace {

TEST(CalcChars, TableOfCharactersAndTranslations) {
  struct Case {
    int code;
    const char* utf8;
    const char* translation;
  } cases[] = {
      {65, "A", ""},       {127, "▒", ""},     {128, "∠", "\\<)"}, {129, "x\u0304", "\\x-"}, {133, "Σ", "\\GS"},
      {135, "π", "\\pi"},  {141, "→", "\\->"}, {149, "θ", "\\Gh"}, {156, "Π", "\\PI"},       {159, "∞", "\\oo"},
      {160, "\u00a0", ""}, {171, "«", "\\<<"}, {176, "°", "\\^o"}, {181, "µ", "\\Gm"},       {187, "»", "\\>>"},
      {215, "×", "\\.x"},  {216, "Ø", "\\O/"}, {223, "ß", "\\Gb"}, {233, "é", ""},           {247, "÷", "\\:-"},
      {255, "ÿ", ""},
  };
  for (const Case& c : cases) {
    const CalcChar& ch = CalcCharOf(static_cast<unsigned char>(c.code));
    EXPECT_EQ(ch.utf8, c.utf8) << c.code;
    EXPECT_EQ(ch.translation, c.translation) << c.code;
  }
  // Every character and every translation names one code; 128..159 all
  // have a translation, 160..255 the eight named ones.
  std::set<std::string_view> chars, translations;
  int latin1Translated = 0;
  for (int c = 127; c < 256; ++c) {
    const CalcChar& ch = CalcCharOf(static_cast<unsigned char>(c));
    EXPECT_TRUE(chars.insert(ch.utf8).second) << c;
    if (c >= 128 && c < 160) {
      EXPECT_EQ(ch.translation.size(), 3u) << c;
    }
    if (!ch.translation.empty()) {
      EXPECT_TRUE(translations.insert(ch.translation).second) << c;
    }
    latin1Translated += c >= 160 && !ch.translation.empty();
  }
  EXPECT_EQ(latin1Translated, 8);
}

std::vector<int> Codes(const std::string& utf8) {
  std::vector<int> out;
  for (std::size_t i = 0; i < utf8.size();) out.push_back(CalcCodeOfText(utf8, i));
  return out;
}

TEST(CalcChars, TypedTextArrivesAsCalculatorCodes) {
  struct Case {
    const char* typed;
    std::vector<int> codes;
  } cases[] = {
      {"Ab1 ~", {'A', 'b', '1', ' ', '~'}},
      {"π Σ → ∠ ≤ θ", {135, ' ', 133, ' ', 141, ' ', 128, ' ', 137, ' ', 149}},
      {"▒∞■", {127, 159, 158}},
      {"é×ÿ«", {233, 215, 255, 171}},
      // look-alikes: n-ary sum, increment, ohm sign, Greek mu, x with a
      // combining macron; a macron after another letter is no character
      {"∑∆Ωμ", {133, 155, 157, 181}},
      {"x\u0304 xy\u0304", {129, ' ', 'x', 'y', '?'}},
      // characters the calculator lacks, C1 controls, malformed bytes
      {"€😀\u0085", {'?', '?', '?'}},
      {"a\xff\xe2\x82z", {'a', '?', '?', '?', 'z'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.typed), c.codes) << c.typed;
  std::size_t end = 0;
  EXPECT_EQ(CalcCodeOfText("", end), 0);
}

TEST(CalcChars, TransferDecodingOfImportedText) {
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {
      {"plain", "plain"},
      {"a\\<<b\\>>",
       "a\xab"
       "b\xbb"},
      {"\\GS x\\->y \\pi\\oo\\[]", "\x85 x\x8dy \x87\x9f\x9e"},
      {"\\x-\\<)\\.V\\v/\\.S", "\x81\x80\x82\x83\x84"},
      {"\\^o\\Gm\\.x\\O/\\Gb\\:-", "\xb0\xb5\xd7\xd8\xdf\xf7"},
      {"\\034end", "\"end"},
      {"\\065\\255\\000", std::string("A\xff\0", 3)},
      {"\\\\GS", "\\GS"},  // a backslash, then ordinary text
      {"\\\\\\\\", "\\\\"},
      {"\\q \\12x \\300 \\", "\\q \\12x \\300 \\"},  // unknown sequences keep their backslash
      {"\\G", "\\G"},
      {"\\gs", "\\gs"},  // translations are case-sensitive
      {"\xab raw \x85", "\xab raw \x85"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeCalcTransfer(c.file), c.text) << c.file;
  // Every translation decodes to its code.
  for (int code = 127; code < 256; ++code) {
    const CalcChar& ch = CalcCharOf(static_cast<unsigned char>(code));
    if (!ch.translation.empty()) {
      EXPECT_EQ(DecodeCalcTransfer(ch.translation), std::string(1, static_cast<char>(code))) << code;
    }
  }
}

}  // namespace
}  // namespace plotix
