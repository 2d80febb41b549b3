// libFuzzer target: bytes read as a PNG or JPEG image (at most a
// megapixel) and converted for the calculator's display.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "proof/checks.h"

using namespace plotix::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string failure = CheckImageInput(bytes);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
