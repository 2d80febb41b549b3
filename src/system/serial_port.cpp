// The serial line through termios.
#include "system/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace plotix {

// Runs a raw serial line over one non-blocking descriptor, which `port.fd` holds from
// OpenSerialPort until CloseSerialPort or this destructor. Reading and writing wait in poll under
// a time limit and return errno values, with 0 for success.
SerialPort::~SerialPort() { CloseSerialPort(*this); }

int OpenSerialPort(SerialPort& port, const std::string& path) {
  // A port opened again gives up its old descriptor first; if the new open fails, fd stays -1.
  CloseSerialPort(port);
  // Non-blocking: the open must not wait for a carrier, and every wait is a poll.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    // Saved because close may overwrite errno.
    const int error = errno;
    close(fd);
    return error;
  }
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CREAD | CLOCAL;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With both at 0 a read returns at once, even with no bytes.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (cfsetispeed(&t, B9600) != 0 || cfsetospeed(&t, B9600) != 0 || tcsetattr(fd, TCSANOW, &t) != 0) {
    const int error = errno;
    close(fd);
    return error;
  }
  tcflush(fd, TCIOFLUSH);  // nothing left over from before is taken for an answer
  port.fd = fd;
  return 0;
}

int ReadSerial(SerialPort& port, int timeoutMs, std::string& into) {
  pollfd p{port.fd, POLLIN, 0};
  // poll would take a negative timeout as endless, so it becomes 0.
  const int ready = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
  if (ready < 0) return errno == EINTR ? 0 : errno;
  if (ready == 0) return 0;
  char buffer[4096];
  const ssize_t n = read(port.fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return 0;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  if (n < 0) return errno;
  // Reading nothing is an error only if poll also reported a hangup.
  return (p.revents & POLLHUP) ? EIO : 0;
}

int WriteSerial(SerialPort& port, std::string_view bytes, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // One deadline for the whole call: partial writes do not extend it.
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!bytes.empty()) {
    const ssize_t n = write(port.fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return errno;
    // Rounds down, so less than 1 ms left counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return ETIME;
    pollfd p{port.fd, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

void DrainSerial(SerialPort& port, int timeoutMs) {
  // Counts sleeps of 10 ms, not real time: a timeout of 25 allows three, about 30 ms.
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    int queued = 0;
    if (ioctl(port.fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
    poll(nullptr, 0, 10);
  }
}

void CloseSerialPort(SerialPort& port) {
  if (port.fd >= 0) close(port.fd);
  // Makes a second close, such as the destructor's, do nothing.
  port.fd = -1;
}

}  // namespace plotix
