// The editor's signals while a child program runs, and the text console.
#pragma once
#include <signal.h>

#include <string>

namespace plotix {

// Ignores SIGINT and SIGQUIT for its lifetime: while a child program runs, a
// Ctrl-C belongs to the child, not to the editor waiting for it.
struct IgnoreInterrupts {
  IgnoreInterrupts();
  ~IgnoreInterrupts();
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;
  struct sigaction oldInt {
  }, oldQuit{};  // the handling before
};

// The text console (stderr).
void WriteConsoleLine(const std::string& line);

}  // namespace plotix
