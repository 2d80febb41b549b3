// plotix_monkey: long random sessions with the invariants checked after
// every command. Exit 0 when every run held, 1 on the first failure (its
// seed and replay script are printed), 64 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "proof/monkey.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: plotix_monkey [--seed S] [--seeds K] [--events N] [--driver D] [--dir DIR] [--full]\n"
               "  runs K sessions (seeds S, S+1, ...) of at least N events each; --full fills\n"
               "  the heap first; a failing session's replay script is written to DIR\n");
}

// Takes only a whole non-negative decimal: "12" passes, while "", "12x" and "-3" fail. strtoll
// stores into out before the checks, so out changes even on failure and callers must test the
// result.
bool Number(const char* s, long long& out) {
  char* end = nullptr;
  out = std::strtoll(s, &end, 10);
  return end != s && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  long long seed = 1, seeds = 1, events = 100000, driver = 0;
  std::string dir;
  bool full = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool hasValue = i + 1 < argc;
    // Numeric options only choose a target here and share the parse below; --full and --dir finish
    // in their own branch and continue.
    long long* target = nullptr;
    if (std::strcmp(a, "--full") == 0) {
      full = true;
      continue;
    }
    if (std::strcmp(a, "--seed") == 0) target = &seed;
    else if (std::strcmp(a, "--seeds") == 0) target = &seeds;
    else if (std::strcmp(a, "--events") == 0) target = &events;
    else if (std::strcmp(a, "--driver") == 0) target = &driver;
    else if (std::strcmp(a, "--dir") == 0 && hasValue) {
      // The next argument is taken as it stands, even one starting with dashes. A trailing --dir
      // with no value falls through to the usage error.
      dir = argv[++i];
      continue;
    } else {
      Usage();
      return 64;
    }
    // hasValue is tested first, so ++i cannot step past the last argument.
    if (!hasValue || !Number(argv[++i], *target)) {
      Usage();
      return 64;
    }
  }
  // Seeds run upwards: --seed 5 --seeds 3 gives 5, 6 and 7. With --seeds 0 nothing runs and the
  // exit code is 0.
  for (long long k = 0; k < seeds; ++k) {
    plotix::test::MonkeyOptions o;
    o.seed = static_cast<uint64_t>(seed + k);
    o.events = static_cast<long>(events);
    o.driver = static_cast<int16_t>(driver);
    o.scriptDir = dir;
    o.fillFirst = full;
    const plotix::test::MonkeyResult r = plotix::test::RunMonkey(o);
    // The first failure ends the program, so later seeds are not tried.
    if (!r.ok) {
      std::fprintf(stderr, "%s\n", r.failure.c_str());
      return 1;
    }
    std::printf(
        "seed %llu: %ld events, %ld commands, every check held (heap: at most %ld bytes booked, %ld checks "
        "with it full)\n",
        static_cast<unsigned long long>(o.seed), r.events, r.commands, r.mostBooked, r.fullHeapChecks);
    // Piped stdout is normally block-buffered; flushing shows each finished seed during a long
    // run.
    std::fflush(stdout);
  }
  return 0;
}
