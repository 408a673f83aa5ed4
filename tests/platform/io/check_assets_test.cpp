/*
 * Runs the game with its asset check switched on over a temporary folder and reads the exit code
 * and printed report, first with three faulty files among good ones and then with the faults
 * removed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/run_game.h"
#include "support/temp_assets.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;

// Keeps the run's data under the temporary area as well, and passes the asset folder through the
// environment.
GameRun checkAssets(const TempAssets& files) {
  return runGame("--check-assets --data-dir '" + files.outside() + "/data'",
                 "SKIDLINE_ASSETS='" + files.dir() + "'");
}

TEST(CheckAssets, ReportsEveryBrokenFileAndFailsTheRun) {
  TempAssets files;
  files.scene("fine", R"({"objects": [{"name": "a", "template": "part"}]})");
  files.scene("typo", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})");
  files.scene("not-a-name", R"({"objects": []})");
  files.templ("part", R"({"root": {"name": "p"}})");
  files.templ("cut", R"({"root": {"name": "p")");
  GameRun r = checkAssets(files);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.output,
              HasSubstr("error: assets/scenes/typo.json: object 'a': unknown component 'Nope'"));
  EXPECT_THAT(r.output, HasSubstr("error: assets/templates/cut.json: malformed JSON"));
  EXPECT_THAT(
      r.output,
      HasSubstr("error: assets/scenes/not-a-name.json: the file name is not a plain identifier"));
  // Five files were written, but the one with the unusable name counts only as an error: fine and
  // typo make 2 scenes, part and cut make 2 templates.
  EXPECT_THAT(r.output, HasSubstr("checked 2 scenes and 2 templates"));
  EXPECT_THAT(r.output, HasSubstr(": 3 errors"));

  // Repairs one file and removes two, so the same folder must now pass.
  files.scene("typo", R"({"objects": []})");
  std::filesystem::remove(files.dir() + "/scenes/not-a-name.json");
  std::filesystem::remove(files.dir() + "/templates/cut.json");
  r = checkAssets(files);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_THAT(r.output, HasSubstr(": 0 errors"));
}

}  // namespace
}  // namespace sk::test
