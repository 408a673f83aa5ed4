// The race HUD beyond the dashboard's own read-outs: the rev dial's lit arc and red line from
// the player's engine, the race clock, a map of the track with every car as a dot, and the
// HUD hidden while the results show (the results are drawn over the race, not over the HUD).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/ui/dial.h"
#include "platform/ui/polyline.h"
#include "platform/ui/text.h"

namespace game {

class GameManager;

class raceHud : public sk::Component {
 public:
  sk::Ref<GameManager> manager;
  sk::Ref<sk::Dial> dial;
  sk::Ref<sk::Text> raceTime;
  // The track's shape is drawn into this line; the dots are copies of dotTemplate, a child of
  // the line anchored at its lower left, one per car (the player's in playerDotColor, drawn
  // last, over the others).
  sk::Ref<sk::Polyline> map;
  sk::Ref<sk::GameObject> dotTemplate;
  sk::Color playerDotColor{1, 0.8f, 0.15f, 1};
  float playerDotScale = 1.5f;
  // Shown while racing, hidden under the results.
  std::vector<sk::Ref<sk::GameObject>> hideUnderResults;

  void onStart() override;
  void onUpdate() override;

  // "m:ss.cc"; a negative time reads "--:--.--".
  static std::string formatRaceTime(float seconds);
  // Where a point of the ground (x, z) falls on a map of these bounds, 0..1 on both axes,
  // the shape kept (not stretched) and centred, north (+z) up.
  struct MapFrame {
    sk::Vec2 min{0, 0};
    float span = 1;
    sk::Vec2 toMap(float x, float z) const;
  };
  static MapFrame frameAround(const std::vector<sk::Vec2>& groundPoints, float margin);

  static void describe(sk::ComponentBuilder<raceHud>& b);

 private:
  void drawTrack();
  void placeDots();

  MapFrame frame_;
  std::vector<sk::Ref<sk::GameObject>> dots_;  // per car of the manager's cars()
  bool hidden_ = false;
};

}  // namespace game
