// The page's serial port: the browser's Web Serial port, kept by the page
// (page.js) for the session. Every wait is an await on the page (Asyncify).
#include <emscripten.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "host/host.h"

namespace plotix {

namespace {

constexpr int ReadPiece = 4096;

// clang-format off
EM_JS(int, PageSerialAvailable, (void), {
  return Module.plotixPage && Module.plotixPage.serialAvailable() ? 1 : 0;
});
// 0, 1 when no port was chosen, 2 when it cannot be opened.
EM_ASYNC_JS(int, PageSerialOpen, (void), {
  return await Module.plotixPage.serialOpen();
});
// The number of bytes read into `buffer`, or -1 when the port failed.
EM_ASYNC_JS(int, PageSerialRead, (int ms, char* buffer, int capacity), {
  const bytes = await Module.plotixPage.serialRead(ms, capacity);
  if (bytes === null) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});
// 0, or -1 when the port failed.
EM_ASYNC_JS(int, PageSerialWrite, (const char* bytes, int count), {
  return await Module.plotixPage.serialWrite(HEAPU8.slice(bytes, bytes + count));
});
// clang-format on

}  // namespace

bool HostHasSerialPort(const Host&) { return PageSerialAvailable() != 0; }

int HostSerialOpen(Host&) {
  switch (PageSerialOpen()) {
    case 0: return 0;
    case 1: return ECANCELED;
    default: return EIO;
  }
}

int HostSerialRead(Host&, int timeoutMs, std::string& into) {
  char buffer[ReadPiece];
  const int n = PageSerialRead(timeoutMs, buffer, ReadPiece);
  if (n < 0) return EIO;
  into.append(buffer, static_cast<std::size_t>(n));
  return 0;
}

int HostSerialWrite(Host&, std::string_view bytes) {
  return PageSerialWrite(bytes.data(), static_cast<int>(bytes.size())) == 0 ? 0 : EIO;
}

}  // namespace plotix
