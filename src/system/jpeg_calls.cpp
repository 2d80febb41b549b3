// Loading libjpeg when the first JPEG is read.
#include "system/jpeg_calls.h"

#include "system/library_calls.h"

namespace plotix {

// Fills a table of libjpeg entry points through LoadLibraryCalls, whose callback here looks up one
// symbol after another in a fresh table. That table reaches `calls` only when all the lookups
// succeed.
bool LoadJpegCalls(JpegCalls& calls, const char* library, std::string& error) {
  return LoadLibraryCalls(calls, library, error, [&error](void* handle, JpegCalls& c) {
    // The && chain stops at the first missing symbol, so `error` names that one, for example
    // "jpeg_read_header not found".
    return TakeFunction(handle, "jpeg_std_error", c.stdError, error) &&
           TakeFunction(handle, "jpeg_CreateDecompress", c.createDecompress, error) &&
           TakeFunction(handle, "jpeg_destroy_decompress", c.destroyDecompress, error) &&
           TakeFunction(handle, "jpeg_set_marker_processor", c.setMarkerProcessor, error) &&
           TakeFunction(handle, "jpeg_read_header", c.readHeader, error) &&
           TakeFunction(handle, "jpeg_start_decompress", c.startDecompress, error) &&
           TakeFunction(handle, "jpeg_read_scanlines", c.readScanlines, error) &&
           TakeFunction(handle, "jpeg_resync_to_restart", c.resyncToRestart, error);
  });
}

}  // namespace plotix
