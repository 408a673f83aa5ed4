// A value out of an option's range stops the game before it starts, with status 2 and a line
// naming the option, as an unknown option does: a run that goes on with the default instead
// is not the run that was asked for.
#include <gtest/gtest.h>

#include "support/prefs_dir.h"
#include "support/run_game.h"

namespace sk {
namespace {

TEST(BadOptions, AnOutOfRangeValueIsRefusedWithStatusTwo) {
  const struct {
    const char* args;
    const char* said;
  } cases[] = {
      {"--quality 9", "--quality wants a level from 0 to"},
      {"--quality Best", "got 'Best'"},
      {"--quality -1", "--quality wants"},
      {"--render-scale 5", "--render-scale wants a number from 0.1 to 2"},
      {"--render-scale nan", "--render-scale wants"},
      {"--ad-fail-rate 2", "--ad-fail-rate wants a share from 0 to 1"},
      {"--ad-latency 3,1", "--ad-latency wants MIN,MAX"},
      {"--ad-seed -4", "--ad-seed wants a whole number"},
      {"--opponents 99", "--opponents wants a whole number"},
      {"--autoplay-pace -1", "--autoplay-pace wants seconds from 0.1 to 30"},
      {"--seconds 1e999", "--seconds wants a number of seconds"},
      {"--frame-time inf", "--frame-time wants"},
  };
  test::PrefsDir data;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    test::GameRun run =
        test::runGame("--headless --no-sound --frames 1 --data-dir '" + data.dir + "' " + c.args);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace sk
