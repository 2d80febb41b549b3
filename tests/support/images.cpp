// Synthetic images, their PNG and JPEG bytes, and the converter on pixels.
#include "support/images.h"

#include <png.h>

#include <cmath>
#include <cstdlib>

#include "support/harness.h"

namespace plotix::test {

// x and y must lie inside the image. At width 131, pixel (2, 1) starts at byte (131 + 2) * 4 =
// 532.
void RgbaImage::Set(int x, int y, uint8_t grey, uint8_t alpha) {
  uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = p[1] = p[2] = grey;
  p[3] = alpha;
}

RgbaImage GreyImage(int width, int height, const std::function<uint8_t(int x, int y)>& grey) {
  RgbaImage img{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) img.Set(x, y, grey(x, y));
  return img;
}

// Expects light from 0 to 1, so that the result fits a byte; rounds to the nearest value instead
// of cutting off.
uint8_t SrgbOfLight(double linear) { return static_cast<uint8_t>(std::lround(255 * LinearToSrgb(linear))); }

// Feeds the scaler straight from memory in the order it is used here: begin, the rows from top to
// bottom, then the light. No PNG is encoded, although the kind says Png.
DisplayLight LightOfPixels(const RgbaImage& img, const ImageOptions& options, int orientation) {
  ImageScaler s;
  ScalerBegin(s, options, {ImageKind::Png, img.width, img.height, orientation, 0});
  for (int y = 0; y < img.height; ++y)
    ScalerRow(s, {y, 0, 1, img.width, &img.rgba[static_cast<std::size_t>(y) * img.width * 4]});
  return ScalerLight(s);
}

GrobBitmap ConvertPixels(const RgbaImage& img, const ImageOptions& options, int orientation) {
  return DitherLight(LightOfPixels(img, options, orientation), options);
}

// Returns "" if libpng fails. With `grey`, the first byte of each pixel is kept and its alpha
// dropped.
std::string PngBytes(const RgbaImage& img, bool grey) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(img.width);
  image.height = static_cast<png_uint_32>(img.height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels = img.rgba;
  if (grey) {
    image.format = PNG_FORMAT_GRAY;
    pixels.clear();
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) pixels.push_back(img.rgba[i]);
  }
  png_alloc_size_t size = 0;
  // The call without a buffer only finds the size; the second one writes the bytes and sets size
  // to the count written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

namespace {

// The CRC-32 that PNG uses, bit by bit. 0 - (c & 1) is all ones when the low bit is set and 0
// otherwise, so the polynomial is mixed in only then.
uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xffffffff;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320 & (0 - (c & 1)));
  }
  return ~c;
}

// Highest byte first: 0x01020304 gives the bytes 1, 2, 3, 4.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

}  // namespace

// The length counts the data alone, while the CRC covers type and data.
std::string PngChunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc(type + data));
}

// Relies on IHDR coming first: 8 bytes of signature, 8 of length and type, 8 of size, 5 of other
// fields and 4 of CRC make 33. The CRC is made anew, so the header stays valid while the pixel
// data keeps its old size.
std::string WithPngSize(const std::string& png, uint32_t width, uint32_t height) {
  const std::string ihdr = Be32(width) + Be32(height) + png.substr(24, 5);
  return png.substr(0, 8) + PngChunk("IHDR", ihdr) + png.substr(33);
}

std::string WithPngGamma(const std::string& png, double gamma) {
  // An sRGB chunk right after IHDR takes 12 + 1 bytes, 33 to 45, with its type at 37. Without one
  // the image is returned unchanged.
  if (png.size() < 46 || png.substr(37, 4) != "sRGB") return png;
  return png.substr(0, 33) + PngChunk("gAMA", Be32(static_cast<uint32_t>(std::lround(gamma * 100000)))) +
         png.substr(46);
}

bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

std::string ConvertedBytes(const RgbaImage& img, const std::string& args, const std::string& ext,
                           const std::string& format) {
  const std::string dir = MakeScratchDir();
  WriteFile(dir + "/in.png", PngBytes(img));
  // `args` goes in unquoted, so it may hold several options; `format` is put directly before the
  // output name.
  const std::string cmd = "cd '" + dir + "' && convert in.png " + args + " " + format + "out" + ext + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  return ReadFile(dir + "/out" + ext);
}

std::string WithExifOrientation(const std::string& jpeg, int orientation, bool littleEndian) {
  // "Exif\0\0", a TIFF header, IFD0 at 8 with one entry: 0x0112 SHORT 1.
  auto u16 = [&](int v) {
    return littleEndian ? std::string{static_cast<char>(v & 255), static_cast<char>(v >> 8)}
                        : std::string{static_cast<char>(v >> 8), static_cast<char>(v & 255)};
  };
  // Swaps the halves as well as their bytes: 8 is 08 00 00 00 in little-endian order and 00 00 00
  // 08 otherwise.
  auto u32 = [&](int v) { return littleEndian ? u16(v & 0xffff) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xffff); };
  // A SHORT fills the first two bytes of the four-byte value field in either order, so the padding
  // follows it. The last zero says that no further IFD comes.
  std::string tiff = (littleEndian ? "II" : "MM") + u16(42) + u32(8) + u16(1) + u16(0x0112) + u16(3) + u32(1) +
                     u16(orientation) + u16(0) + u32(0);
  // The explicit 6 keeps the two zero bytes, at which the string would otherwise end.
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // The segment length includes its own two bytes: 6 + 26 + 2 = 34.
  const int length = static_cast<int>(body.size()) + 2;
  const std::string app1 =
      std::string("\xff\xe1") + static_cast<char>(length >> 8) + static_cast<char>(length & 255) + body;
  // The segment goes right behind the two-byte start marker.
  return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

}  // namespace plotix::test
