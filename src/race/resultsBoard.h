// The results list's rows beyond the name and the finished mark the race manager writes:
// the place, the finish time (the winner's) or the gap to the winner, "racing" for a car
// still on the track, the prize that place pays, and a highlight on the player's row.
// Each part is a child of the row template, used when it is there: "vehicle rank",
// "vehicle time", "vehicle prize" (text labels) and "highlight" (shown on the player's row).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class GameManager;

class resultsBoard : public sk::Component {
 public:
  sk::Ref<GameManager> manager;
  // The rows' parent, moved once the list is built so that the top row stands at topRowY
  // (whatever the number of cars) under the column heads.
  sk::Ref<sk::GameObject> rowsFolder;
  float topRowY = 140;

  void onUpdate() override;

  // The time column: the winner's own time, others' gap to it, "racing" while on the track.
  static std::string timeText(float finishTime, float winnerTime, bool winner);

  static void describe(sk::ComponentBuilder<resultsBoard>& b);

 private:
  bool placed_ = false;
};

}  // namespace game
