// The music's first song is drawn afresh at every launch of the game (a real process each), and
// the same again when a launch asks for a seed; the races' own numbers are not touched by it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/prefs_dir.h"
#include "support/run_game.h"

namespace game::test {
namespace {

// The title the garage's music started with, from the game's own line.
std::string firstSong(const std::string& args) {
  sk::test::PrefsDir data;
  auto run = sk::test::runGame("--headless --no-sound --no-ads --frames 3 --data-dir '" + data.dir +
                               "' " + args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string mark = "music: starts with '";
  size_t at = run.output.find(mark);
  if (at == std::string::npos) return "";
  at += mark.size();
  return run.output.substr(at, run.output.find('\'', at) - at);
}

TEST(MusicLaunch, EachLaunchStartsOnItsOwnSongAndASeedRepeatsIt) {
  std::set<std::string> songs;
  for (int launch = 0; launch < 8; ++launch) songs.insert(firstSong(""));
  EXPECT_EQ(songs.count(""), 0u) << "every launch names its first song";
  // Five songs: eight launches all on one song would happen once in 78000 runs.
  EXPECT_GT(songs.size(), 1u);
  for (const char* seed : {"1", "2", "12345"}) {
    SCOPED_TRACE(seed);
    std::string once = firstSong(std::string("--seed ") + seed);
    EXPECT_FALSE(once.empty());
    EXPECT_EQ(firstSong(std::string("--seed ") + seed), once);
  }
}

}  // namespace
}  // namespace game::test
