// One car's line in the standings.
#pragma once

#include <string>

namespace game {

struct vehicle {
  int node = 0;  // nearest track node; larger is further along
  std::string name;
  bool hasFinished = false;
  int finishOrder = -1;  // 0 for the first car over the line, -1 while racing
  int car = 0;           // index of the car in the race manager's fixed car list

  vehicle() = default;
  vehicle(int node_, std::string name_, bool HasFinished)
      : node(node_), name(std::move(name_)), hasFinished(HasFinished) {}
};

}  // namespace game
