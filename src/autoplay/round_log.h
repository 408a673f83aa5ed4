// What a round of the game did, for the run report: every scene entered, every button pressed,
// every purchase and every race with the money before and after. The report's "round" section
// owns it and offers it as an engine service; the autoplay driver adds its presses and purchases.
#pragma once

#include <string>
#include <vector>

namespace game {

struct RoundLog {
  struct Visit {
    std::string scene;
    double at = 0;  // real seconds since start
    int money = 0;
  };
  struct Press {
    std::string scene, button, op;
    double at = 0;
  };
  struct Purchase {
    std::string item;
    int price = 0, before = 0, after = 0;
    double at = 0;
  };
  struct Race {
    std::string scene;
    int moneyBefore = 0, moneyAfter = 0, prize = 0, rank = 0, cars = 0;
    bool finished = false;
    double at = 0;  // when the results showed
  };
  std::vector<Visit> visits;
  std::vector<Press> presses;
  std::vector<Purchase> purchases;
  std::vector<Race> races;
  std::vector<std::string> problems;  // presses that could not be made
};

}  // namespace game
