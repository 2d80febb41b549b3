// The PC edition sends through its transfer program: no serial port of the
// host's own.
#include <cerrno>

#include "host/host.h"

namespace plotix {

bool HostHasSerialPort(const Host& /*h*/) { return false; }
int HostSerialOpen(Host& /*h*/) { return ENOSYS; }
int HostSerialRead(Host& /*h*/, int /*waitMs*/, std::string& /*out*/) { return ENOSYS; }
int HostSerialWrite(Host& /*h*/, std::string_view /*bytes*/) { return ENOSYS; }

}  // namespace plotix
