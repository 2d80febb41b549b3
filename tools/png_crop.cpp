// Build-time tool: cuts a rectangle out of a PNG (the square icon out of the
// Canvas that plotix --render draws).
//
// Usage: png_crop IN.png OUT.png X Y WIDTH HEIGHT
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Decodes the whole input to packed 8-bit RGB, copies the requested rectangle row by row into a
// second buffer, and writes that as a new PNG. Any failure ends the run with a message and exit
// status 1.
constexpr std::size_t Channels = 3;  // RGB

int Fail(const std::string& message) {
  std::fprintf(stderr, "png_crop: %s\n", message.c_str());
  return 1;
}

bool ReadRgb(const char* path, png_image& image, std::vector<png_byte>& pixels) {
  image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  // Set between the two read calls: the header has given the size, and PNG_IMAGE_SIZE depends on
  // the format.
  image.format = PNG_FORMAT_RGB;
  pixels.resize(PNG_IMAGE_SIZE(image));
  // Stride 0 means rows without padding, which main's offsets rely on. With no background given,
  // transparency blends onto the zeroed buffer, that is, black.
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return Fail("usage: png_crop IN.png OUT.png X Y WIDTH HEIGHT");
  const unsigned x = static_cast<unsigned>(std::atoi(argv[3])), y = static_cast<unsigned>(std::atoi(argv[4]));
  const unsigned w = static_cast<unsigned>(std::atoi(argv[5])), h = static_cast<unsigned>(std::atoi(argv[6]));
  png_image in;
  std::vector<png_byte> pixels;
  if (!ReadRgb(argv[1], in, pixels)) return Fail(std::string("cannot read ") + argv[1]);
  // A rectangle may touch the right or bottom edge.
  if (w == 0 || h == 0 || x + w > in.width || y + h > in.height) return Fail("the rectangle is not inside the image");

  std::vector<png_byte> cut(static_cast<std::size_t>(w) * h * Channels);
  for (unsigned row = 0; row < h; ++row) {
    // With a width of 10, x 2 and y 1, row 0 starts at byte (10 + 2) * 3 = 36.
    const png_byte* from = pixels.data() + (static_cast<std::size_t>(y + row) * in.width + x) * Channels;
    const auto to = cut.begin() + static_cast<std::ptrdiff_t>(row * w * Channels);
    std::copy(from, from + static_cast<std::size_t>(w) * Channels, to);
  }
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = w;
  out.height = h;
  out.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&out, argv[2], 0, cut.data(), 0, nullptr))
    return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
