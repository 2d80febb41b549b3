// Seeded random editing sessions driven through the replay host, with the
// store, the heap model, the Canvas and the drawing file checked after
// every command.
#pragma once
#include <cstdint>
#include <string>

#include "state/program.h"

namespace plotix::test {

struct MonkeyOptions {
  uint64_t seed = 1;
  long events = 1000;      // stop after at least this many script events
  int16_t driver = 0;      // graphics driver of both programs (0 detects VGA)
  std::string scriptDir;   // where a failing run's script goes; "" = the current directory
  bool fillFirst = false;  // begin by copying a small drawing until the heap is full
};

struct MonkeyResult {
  bool ok = true;
  std::string failure;     // what went wrong, with the seed and the script's name
  std::string scriptPath;  // the script that reproduces the failure
  long events = 0;
  long commands = 0;
  long fullHeapChecks = 0;  // checks made with the heap too full for MemoryOk
  long mostBooked = 0;      // the most heap bytes booked at a check
};

MonkeyResult RunMonkey(const MonkeyOptions& options);

}  // namespace plotix::test
