// The numbers of the file are written and read by the standard library's
// exact conversions where it has them and by the C library's elsewhere (the
// browser edition): both must give these bytes and values, digit for digit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing/append.h"
#include "files/files.h"
#include "files/reader.h"
#include "host/host.h"
#include "state/heap.h"
#include "state/program.h"
#include "state/store.h"

namespace plotix {
namespace {

// The arc line's text for one start angle: "{ #0 #0 } #1 ANGLE 0.0000 ARC".
std::string AngleText(double angle) {
  Host host;
  Program p{host};
  HeapSetReserve(p.heap, HeapReserveSize);
  InitLists(p);
  AppendArc(p, {{0, 0}, 1, angle, 0.0});
  const std::string text = DrawingFileText(p);
  // The fixed end angle of 0.0 gives the closing mark, so the start angle is whatever lies between
  // the two. A start angle of 0.0 is not mistaken for it: in "#1 0.0000 0.0000 ARC" only the
  // second number has ARC behind it.
  const std::string from = "{ #0 #0 } #1 ", to = " 0.0000 ARC";
  const std::size_t a = text.find(from), b = text.find(to);
  // A line of another shape comes back as the whole file text, so the failed comparison prints
  // what was written.
  if (a == std::string::npos || b == std::string::npos) return text;
  return text.substr(a + from.size(), b - a - from.size());
}

// The exact binary value decides the last digit. 2^-5 is 0.03125, a true tie, and goes to the even
// digit: 0.0312. The double nearest 0.00015 lies just below it and gives 0.0001; the one nearest
// 0.99995 lies just above and carries into 1.0000. A tiny negative angle keeps its sign as
// -0.0000.
TEST(NumberText, AnglesAreWrittenCorrectlyRoundedToFourDecimals) {
  const struct {
    double angle;
    const char* text;
  } cases[] = {
      {0.0, "0.0000"},
      {-0x1.4f8b588e368f1p-17, "-0.0000"},
      {0x1.0000000000000p-5, "0.0312"},
      {-0x1.0000000000000p-5, "-0.0312"},
      {0x1.3a92a30553261p-13, "0.0001"},
      {0x1.000346dc5d639p+0, "1.0001"},
      {-0x1.edd3c07ee0b0bp+6, "-123.4568"},
      {0x1.fff972474538fp-1, "1.0000"},
      {-0x1.fff972474538fp-1, "-1.0000"},
      {0x1.387fffe5c91d1p+13, "9999.9999"},
      {0x0.0000000000001p-1022, "0.0000"},
      {0x1.c12218377de6bp+46, "123456789012345.6719"},
      {0x1.7e43c8800759cp+996,
       "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137508044786404370444383"
       "288387817694252323536043057564479218478670698284838720092657580373783023379478809005936895323497079994508111903"
       "8967640880074652742780142494579258788820056842838115669472196386865459400540160.0000"},
      {-0x1.fffffffffffffp+1023,
       "-17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154045895"
       "351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586850845513394230458323"
       "6903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(AngleText(c.angle), c.text) << c.angle;
}

// The two ends of the range are tested from both sides. Half the smallest double is about
// 2.47032822920623272e-324, so a text ending in 328 rounds up to that double and one ending in 327
// would round to zero.
TEST(NumberText, DecimalsReadAsTheNearestDoubleOrNotAtAll) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0.1", 0x1.999999999999ap-4},
      {"1e-310", 0x0.012688b70e62bp-1022},
      {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
      {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
      {"1.7976931348623158e308", 0x1.fffffffffffffp+1023},
      {"-0", -0.0},
      {"123.4568", 0x1.edd3c36113405p+6},
      {".5", 0x1.0000000000000p-1},
      {"5.", 0x1.4000000000000p+2},
      {"00012.500", 0x1.9000000000000p+3},
      {"+2.5E+3", 0x1.3880000000000p+11},
      {"-0.000000000000000000000000000000000000000000001", -0x1.6d601ad376ab9p-150},
  };
  for (const auto& c : cases) {
    double v = 99;
    EXPECT_TRUE(ParseDecimal(c.text, v)) << c.text;
    // Exact equality, since EXPECT_DOUBLE_EQ would let a result a few units off in the last place
    // pass.
    EXPECT_EQ(v, c.value) << c.text;
    // -0.0 and 0.0 compare equal, so the sign of "-0" needs a check of its own.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
  }
  // Beyond the largest double, or a value that is not zero but rounds to it.
  for (const char* text : {"1e400", "-1e400", "1e-400", "2.4703282292062327e-324", "1.7976931348623159e308"}) {
    double v = 99;
    EXPECT_FALSE(ParseDecimal(text, v)) << text;
    // A refused text leaves the caller's value as it was, neither zero nor infinity.
    EXPECT_EQ(v, 99) << text;
  }
}

}  // namespace
}  // namespace plotix
