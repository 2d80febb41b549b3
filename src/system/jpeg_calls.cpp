// Loading libjpeg when the first JPEG is read.
#include "system/jpeg_calls.h"

#include <dlfcn.h>

namespace plotix {

namespace {

// One function of the library into its slot; false when it is missing.
template <class Function>
bool Take(void* library, const char* name, Function& slot, std::string& error) {
  void* found = dlsym(library, name);
  if (!found) {
    error = std::string(name) + " not found";
    return false;
  }
  slot = reinterpret_cast<Function>(found);
  return true;
}

}  // namespace

bool LoadJpegCalls(JpegCalls& calls, const char* library, std::string& error) {
  calls = {};
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : std::string("cannot open ") + library;
    return false;
  }
  JpegCalls c;
  const bool all = Take(handle, "jpeg_std_error", c.stdError, error) &&
                   Take(handle, "jpeg_CreateDecompress", c.createDecompress, error) &&
                   Take(handle, "jpeg_destroy_decompress", c.destroyDecompress, error) &&
                   Take(handle, "jpeg_set_marker_processor", c.setMarkerProcessor, error) &&
                   Take(handle, "jpeg_read_header", c.readHeader, error) &&
                   Take(handle, "jpeg_start_decompress", c.startDecompress, error) &&
                   Take(handle, "jpeg_read_scanlines", c.readScanlines, error) &&
                   Take(handle, "jpeg_resync_to_restart", c.resyncToRestart, error);
  if (!all) {
    dlclose(handle);
    return false;
  }
  calls = c;
  return true;
}

}  // namespace plotix
