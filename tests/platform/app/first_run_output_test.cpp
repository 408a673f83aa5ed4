// A first start in a window on a machine with nothing optional (no sound card here, most
// likely) reads as working: no error lines, the sound in one line of the game's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/prefs_dir.h"
#include "support/run_game.h"

namespace sk {
namespace {

TEST(FirstRunOutput, AMissingOptionalDeviceIsOneInfoLine) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  test::PrefsDir data;
  test::GameRun run = test::runGame("--frames 30 --data-dir '" + data.dir + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::istringstream lines(run.output);
  std::string line;
  int audio = 0;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find("error"), std::string::npos);
    EXPECT_EQ(line.find("ALSA"), std::string::npos);
    EXPECT_EQ(line.find("AL lib"), std::string::npos);
    if (line.find("audio:") != std::string::npos) {
      ++audio;
      EXPECT_EQ(line.rfind("skidline info: audio:", 0), 0u);
    }
  }
  EXPECT_EQ(audio, 1) << run.output;
}

}  // namespace
}  // namespace sk
