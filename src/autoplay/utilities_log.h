// What the autoplay did with the pause, the ads and the music, for the run report's
// "utilities" section: every pause with how long the game's clock stood still, every ad with
// when it showed and closed, and every reward with the money around it.
#pragma once

#include <string>
#include <vector>

namespace game {

struct UtilitiesLog {
  struct Pause {
    std::string scene, how;                            // how: "button", "escape", ...
    double pausedAt = 0, resumedAt = 0;                // real seconds since start
    double gameTimeAtPause = 0, gameTimeAtResume = 0;  // the game's clock as it began and ended
    bool menuShown = false, menuHiddenAfter = false;
    float countdownAtPause = 0, countdownAtResume = 0;
  };
  struct Ad {
    std::string scene, kind;
    double shownAt = -1, closedAt = -1;  // real seconds since start
    bool rewarded = false;  // the provider reported the reward earned
    int moneyBefore = 0, moneyAfter = 0;
  };
  std::vector<Pause> pauses;
  std::vector<Ad> ads;
  std::vector<std::string> problems;
};

}  // namespace game
