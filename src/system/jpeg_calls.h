// libjpeg's functions as the image reader calls them, taken from the library
// when the first JPEG is read: --render of a drawing and the editor that
// imports no JPEG do not load it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace plotix {

// The library the reader loads (its package is a dependency).
constexpr const char* JpegLibrary = "libjpeg.so.62";

struct JpegCalls {
  decltype(&jpeg_std_error) stdError = nullptr;
  decltype(&jpeg_CreateDecompress) createDecompress = nullptr;
  decltype(&jpeg_destroy_decompress) destroyDecompress = nullptr;
  decltype(&jpeg_set_marker_processor) setMarkerProcessor = nullptr;
  decltype(&jpeg_read_header) readHeader = nullptr;
  decltype(&jpeg_start_decompress) startDecompress = nullptr;
  decltype(&jpeg_read_scanlines) readScanlines = nullptr;
  decltype(&jpeg_resync_to_restart) resyncToRestart = nullptr;
};

// Open `library` (bound at once, kept open) and fill the table; false, with
// the loader's message in `error` and the table left empty, when the library
// or one of its functions is missing.
bool LoadJpegCalls(JpegCalls& calls, const char* library, std::string& error);

}  // namespace plotix
