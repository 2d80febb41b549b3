// The system calls the page's edition has no use for, or its C library
// lacks: a page gets no signals, writes no PNG files (the canvas is the
// picture), and its file system keeps no extended attributes (so the safe
// save has none to carry over, as on a file system without them), nor a
// signal descriptor.
#include <sys/types.h>

#include <cerrno>

#include "system/png.h"
#include "system/signals.h"

namespace plotix {

bool WritePngRgb(const std::string&, int, int, const std::vector<uint32_t>&) { return false; }

void AddTerminationSignals(sigset_t&) {}
void InstallTerminationHandlers() {}
int PendingTerminationSignal() { return 0; }
int TerminationWakeFd() { return -1; }
void HoldTerminationSignals() {}
void ReleaseTerminationSignals() {}

}  // namespace plotix

extern "C" {

ssize_t flistxattr(int, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}
ssize_t fgetxattr(int, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}
int fsetxattr(int, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}
int fremovexattr(int, const char*) {
  errno = ENOTSUP;
  return -1;
}

// The host notices a child's end through a signal descriptor; a page starts
// no child, and its C library has none.
int signalfd(int, const sigset_t*, int) {
  errno = ENOSYS;
  return -1;
}

}  // extern "C"
