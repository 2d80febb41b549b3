// Images through the real executable: --grob writes the converted image as
// the same GROB file a drawing gives, --render shows the same pixels, the
// options reach the converter, and hostile images end with exit 2 and a
// reason, quickly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "files/grob.h"
#include "support/harness.h"
#include "support/images.h"

namespace plotix {
namespace {

using test::GreyImage;
using test::RgbaImage;

// plotix with the given arguments in dir; the exit code, stderr in err.txt.
int Plotix(const std::string& dir, const std::string& args) {
  // Runs inside dir, so the file names in args are relative to it. The shell splits args at spaces
  // and starts err.txt afresh on each call, so a test has to read it before the next run.
  const std::string cmd = "cd '" + dir + "' && '" PLOTIX_EXE "' " + args + " >/dev/null 2>err.txt";
  const int status = std::system(cmd.c_str());
  // An end other than a normal exit gives -1, which no test expects as a code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

GrobBitmap GrobOf(const std::string& path) {
  GrobBitmap b;
  EXPECT_TRUE(ReadGrobFileText(test::ReadFile(path), b)) << path;
  return b;
}

RgbaImage Picture() {
  // Grey bands that curve with x squared and wrap at 256, giving both smooth ramps and hard edges.
  // At 299,0 the value is 298 % 256 = 42, at 299,199 it is 497 % 256 = 241.
  return GreyImage(300, 200, [](int x, int y) { return static_cast<uint8_t>((x * x / 300 + y) % 256); });
}

TEST(ImageCommands, GrobAndRenderOfAnImage) {
  const std::string dir = test::MakeScratchDir();
  const RgbaImage img = Picture();
  // Told by content: a PNG named as a drawing is an image.
  test::WriteFile(dir + "/pic.48", test::PngBytes(img));
  struct Case {
    const char* options;
    // The values stand in the order dither, threshold, fill, invert, gamma. Options not given stay
    // at 128, false and 1.0, and --threshold alone also selects Dither::Threshold.
    ImageOptions expected;
  } cases[] = {
      {"", {}},
      {"--dither atkinson --invert", {Dither::Atkinson, 128, false, true, 1.0}},
      {"--dither ordered --fill", {Dither::Ordered, 128, true, false, 1.0}},
      {"--threshold 90 --gamma 0.5", {Dither::Threshold, 90, false, false, 0.5}},
      {"--gamma 2 --dither floyd-steinberg", {Dither::FloydSteinberg, 128, false, false, 2.0}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Plotix(dir, std::string("--grob pic.48 out.grob ") + c.options), 0)
        << c.options << test::ReadFile(dir + "/err.txt");
    const GrobBitmap b = GrobOf(dir + "/out.grob");
    // The expected bitmap is converted in the test process from the pixels before PNG encoding, so
    // both the decoding and the passing on of the options are checked.
    EXPECT_EQ(b, test::ConvertPixels(img, c.expected)) << c.options;
    // The first 33 characters are the 21 of the header line with its CR LF and the 12 of "GROB 131
    // 64 ".
    EXPECT_EQ(test::ReadFile(dir + "/out.grob").substr(0, 33), "%%HP: T(3)A(D)F(.);\r\nGROB 131 64 ");
    ASSERT_EQ(Plotix(dir, std::string("--render pic.48 out.png --scale 3 ") + c.options), 0) << c.options;
    test::PngImage png;
    ASSERT_TRUE(test::ReadPng(dir + "/out.png", png));
    // A GROB pixel is 2 x 2 at scale 1, so scale 3 makes it 6 x 6 and the picture 786 x 384.
    // Dividing by 6 below leads back to the GROB pixel: columns 0 to 5 belong to column 0.
    ASSERT_EQ(png.width, 131 * 6);
    ASSERT_EQ(png.height, 64 * 6);
    // Counted rather than asserted pixel by pixel, so a wrong picture gives one failure instead of
    // thousands.
    int differ = 0;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) differ += png.At(x, y) != (b.At(x / 6, y / 6) ? 0x000000u : 0xffffffu);
    EXPECT_EQ(differ, 0) << c.options;
  }
  // A JPEG the same way, its EXIF orientation honoured: turned a quarter
  // (orientation 6) a wide image shows tall.
  if (test::HaveConvert()) {
    const RgbaImage black = GreyImage(200, 100, [](int, int) { return 0; });
    test::WriteFile(dir + "/turned.jpg", test::WithExifOrientation(test::ConvertedBytes(black, "", ".jpg"), 6));
    ASSERT_EQ(Plotix(dir, "--grob turned.jpg out.grob --threshold 128"), 0) << test::ReadFile(dir + "/err.txt");
    const GrobBitmap b = GrobOf(dir + "/out.grob");
    // Turned, the picture is 100 x 200 and fits the 64 rows at 32 columns, about 49 to 81, so
    // column 65 is set and 40 and 90 are not. Left unturned it would be 128 columns wide and cover
    // all three.
    EXPECT_TRUE(b.At(65, 0) && b.At(65, 63) && !b.At(40, 30) && !b.At(90, 30)) << "32 columns wide, centred";
  }
}

TEST(ImageCommands, APngsGammaIsUndone) {
  // Samples of 128: in sRGB a light of 0.216 (dark below 150); stored as
  // linear (gAMA 1.0) a light of 0.502, 188 in sRGB; stored with gAMA
  // 1/2.2 about 0.22 again.
  const std::string dir = test::MakeScratchDir();
  // Already 131 x 64 and of one grey, so fitting it to the display and the choice of the tested
  // pixel play no part in the result.
  const std::string png = test::PngBytes(GreyImage(131, 64, [](int, int) { return 128; }));
  struct Case {
    const char* name;
    std::string bytes;
    bool dark;
  } cases[] = {
      {"srgb.png", png, true},
      {"linear.png", test::WithPngGamma(png, 1.0), false},
      {"power.png", test::WithPngGamma(png, 1 / 2.2), true},
  };
  for (const Case& c : cases) {
    test::WriteFile(dir + "/" + c.name, c.bytes);
    ASSERT_EQ(Plotix(dir, std::string("--grob ") + c.name + " out.grob --threshold 150"), 0) << c.name;
    // A pixel is set where the grey is below the threshold: 128 is under 150, 188 is not.
    EXPECT_EQ(GrobOf(dir + "/out.grob").At(60, 30), c.dark) << c.name;
  }
}

TEST(ImageCommands, WrongOptionsAreUsageErrors) {
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/pic.png", test::PngBytes(Picture()));
  // A valid drawing with no objects, so the cases that give it image options can only be refused
  // for the option.
  test::WriteFile(dir + "/pic.48", "%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n\\>>\r\n");
  // Besides values out of range, the list has options that contradict each other, a repeated
  // option, a missing output name, and options that belong to the other command or the other kind
  // of input.
  for (const char* args :
       {"--grob pic.png o --dither halftone", "--grob pic.png o --threshold 256",
        "--grob pic.png o --threshold 9 --dither ordered", "--grob pic.png o --gamma 0", "--grob pic.png o --gamma x",
        "--grob pic.png o --invert --invert", "--grob pic.png o --scale 2", "--render pic.png o.png --calculator",
        "--grob pic.48 o --invert", "--render pic.48 o.png --dither ordered", "--grob pic.png"}) {
    EXPECT_EQ(Plotix(dir, args), 64) << args;
    EXPECT_FALSE(test::ReadFile(dir + "/err.txt").empty()) << args;
  }
}

TEST(ImageCommands, HostileImagesExitTwoWithAReason) {
  const std::string dir = test::MakeScratchDir();
  const std::string png = test::PngBytes(Picture());
  // Only the stated size changes, and the file stays small. 30000 x 30000 is 900000000 pixels, so
  // it has to be refused by the header's numbers.
  const std::string bomb = test::WithPngSize(png, 30000, 30000);
  // The cut takes the closing IEND chunk, which is 12 bytes, and the 28 bytes before it.
  test::WriteFile(dir + "/truncated.png", png.substr(0, png.size() - 40));
  test::WriteFile(dir + "/bomb.png", bomb);
  test::WriteFile(dir + "/zero.png", test::WithPngSize(png, 0, 200));
  // The length is passed because the bytes contain zeros; without it the string would end at the
  // first one, after 4 bytes.
  test::WriteFile(dir + "/bad.jpg", std::string("\xff\xd8\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x05\x01\x11\x00", 15));
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"truncated.png", "truncated PNG"},
      {"bomb.png", "image too large: 30000 x 30000 pixels, more than the limit of 67108864"},
      {"zero.png", "image of zero size"},
      {"bad.jpg", "bad JPEG: Bogus marker length"},
  };
  for (const Case& c : cases)
    for (const char* command : {"--grob", "--render"}) {
      // The steady clock can't jump when the system time is set, so the limit of ten seconds
      // measures the run alone.
      const auto start = std::chrono::steady_clock::now();
      const std::string args = std::string(command) + " " + c.file + " out";
      EXPECT_EQ(Plotix(dir, args), 2) << args;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << args;
      // The whole of stderr is compared, so a second line or a different wording fails too.
      EXPECT_EQ(test::ReadFile(dir + "/err.txt"),
                "plotix: cannot read " + std::string(c.file) + ": " + c.reason + "\n");
      // All the runs share the name "out" and nothing removes it, so a file written by one run
      // also fails the runs after it.
      EXPECT_FALSE(test::ReadFile(dir + "/out").size()) << "nothing written";
    }
}

}  // namespace
}  // namespace plotix
