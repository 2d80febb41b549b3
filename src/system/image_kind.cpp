// What kind of image a file's first bytes begin, and the orientation in an
// EXIF block: plain byte reading, in both editions (the browser's page
// decodes images itself).
#include "system/image_read.h"

#include <cstdint>

namespace plotix {

namespace {

uint32_t Read16(std::string_view b, std::size_t at, bool little) {
  const auto u = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
  return little ? u(0) | u(1) << 8 : u(0) << 8 | u(1);
}

uint32_t Read32(std::string_view b, std::size_t at, bool little) {
  return little ? Read16(b, at, true) | Read16(b, at + 2, true) << 16
                : Read16(b, at, false) << 16 | Read16(b, at + 2, false);
}

}  // namespace

ImageKind ImageKindOf(std::string_view head) {
  if (head.size() >= 8 && head.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return ImageKind::Png;
  if (head.size() >= 2 && head.substr(0, 2) == "\xff\xd8") return ImageKind::Jpeg;
  return ImageKind::None;
}

int ExifOrientation(std::string_view tiff) {
  if (tiff.size() < 8) return 1;
  const bool little = tiff.substr(0, 2) == "II";
  if (!little && tiff.substr(0, 2) != "MM") return 1;
  if (Read16(tiff, 2, little) != 42) return 1;
  const std::size_t ifd = Read32(tiff, 4, little);
  if (ifd > tiff.size() || tiff.size() - ifd < 2) return 1;
  const std::size_t entries = Read16(tiff, ifd, little);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = ifd + 2 + 12 * i;
    if (at + 12 > tiff.size()) break;
    if (Read16(tiff, at, little) != 0x0112) continue;
    const uint32_t value = Read16(tiff, at + 8, little);  // a SHORT, held in the entry
    return Read16(tiff, at + 2, little) == 3 && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace plotix
