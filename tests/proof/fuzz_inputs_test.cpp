// The fuzz targets' checks over the committed seed corpora and over every
// input a fuzzing run found a fault with (kept in fuzz/regressions).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "proof/checks.h"
#include "support/harness.h"

namespace plotix::test {
namespace {

namespace fs = std::filesystem;

// Replay is the fall-through: a target named in the test's list but not here would be run as a
// replay script.
std::string RunCheck(const std::string& target, const std::string& bytes) {
  // The two drawing targets share one program, which CheckReadBack leaves with an empty drawing.
  if (target == "drawing") return CheckDrawingInput(QuietProgram(), bytes);
  if (target == "reader") return CheckReaderInput(QuietProgram(), bytes);
  if (target == "settings") return CheckSettingsInput(bytes);
  if (target == "text_screen") return CheckTextScreenInput(bytes);
  if (target == "kermit") return CheckKermitInput(bytes);
  if (target == "image") return CheckImageInput(bytes);
  return CheckReplayInput(bytes);
}

TEST(FuzzInputs, KeptInputsPassTheirTargetsChecks) {
  int seen = 0;
  for (const char* kind : {"corpus", "regressions"})
    for (const char* target : {"drawing", "reader", "settings", "replay", "text_screen", "kermit", "image"}) {
      const fs::path dir = fs::path(PLOTIX_SOURCE_DIR) / "fuzz" / kind / target;
      // A target need not have both kinds of input, so a directory that does not exist is passed
      // over.
      if (!fs::is_directory(dir)) continue;
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        ++seen;
        EXPECT_EQ(RunCheck(target, ReadFile(entry.path().string())), "") << entry.path().filename();
      }
    }
  // Since those are passed over, a wrong source path would otherwise let the test succeed without
  // having checked a single input.
  EXPECT_GT(seen, 0) << "no fuzz inputs found";
}

}  // namespace
}  // namespace plotix::test
