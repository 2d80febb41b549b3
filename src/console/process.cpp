// The editor's signals while a child program runs, and the text console.
#include "console/process.h"

#include <cstdio>

namespace plotix {

IgnoreInterrupts::IgnoreInterrupts() {
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGINT, &ign, &oldInt);
  sigaction(SIGQUIT, &ign, &oldQuit);
}

IgnoreInterrupts::~IgnoreInterrupts() {
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
}

void WriteConsoleLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace plotix
