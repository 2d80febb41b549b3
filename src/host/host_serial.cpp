// The PC edition sends through its transfer program: no serial port of the
// host's own.
#include <cerrno>

#include "host/host.h"

namespace plotix {

bool HostHasSerialPort(const Host&) { return false; }
int HostSerialOpen(Host&) { return ENOSYS; }
int HostSerialRead(Host&, int, std::string&) { return ENOSYS; }
int HostSerialWrite(Host&, std::string_view) { return ENOSYS; }

}  // namespace plotix
