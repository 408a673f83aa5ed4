// Puts race cars back on the track. A car that has been far off the road, on its roof or side,
// or stuck with the throttle down for a few seconds goes back to the last node it passed on the
// road, facing along the track; the player's own car fades out and in around the move. R (or
// the HUD's reset button through resetPlayer) does the same for the player's car on request.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/input/key_code.h"

namespace game {

class GameManager;
class trackRoad;
class trackWaypoints;

class trackRecovery : public sk::Component {
 public:
  float offRoadSeconds = 5;      // s further than offRoadMargin beyond the road's edge
  float offRoadMargin = 6;       // m beyond the edge (kerbs included) that still counts as racing
  float upsideDownSeconds = 2;   // s lying over
  float upsideDownTilt = 0.35f;  // the car's up axis below this height (cos of tilt) lies over
  float stuckSeconds = 5;        // s below stuckSpeed with the throttle pressed
  float stuckSpeed = 3;          // km/h
  float lift = 0.6f;             // m above the node the car is set down from
  float fadeSeconds = 0.3f;      // s of each half of the player's fade
  float clearance = 6;           // m from another car that a node must have to be set down on
  sk::Key resetKey = sk::Key::R;

  void onStart() override;
  void onFixedUpdate() override;
  void onUpdate() override;
  void onGui() override;

  // On request: the player's car back on the track (after its fade).
  void resetPlayer();
  // A car back at its last node on the road, now.
  void recover(sk::GameObject& car);
  // How many times cars were put back, and the player's car among them.
  int recoveries() const { return recoveries_; }
  int playerRecoveries() const { return playerRecoveries_; }
  // Whether the player's car is off the road far enough to show the way back.
  bool playerLost() const { return playerLost_; }

  static void describe(sk::ComponentBuilder<trackRecovery>& b);

 private:
  struct Watch {
    sk::Ref<sk::GameObject> car;
    int lastRoadNode = 0;
    float offRoad = 0, lyingOver = 0, stuck = 0;
    float roadDistance = 0;  // m from the road's centre line at the last check
  };
  enum class Trouble { None, OffRoad, LyingOver, Stuck };

  void watchCars();
  Trouble check(Watch& w, float dt);
  void beginPlayerFade();
  Watch* watchOf(const sk::GameObject& car);
  int freeNode(const sk::GameObject& car, int node, const std::vector<sk::Vec3>& nodes) const;

  sk::Ref<GameManager> manager_;
  sk::Ref<trackWaypoints> track_;
  sk::Ref<trackRoad> road_;
  std::vector<Watch> watches_;
  float fade_ = 0;   // 0 clear .. 1 black
  int fadeDir_ = 0;  // +1 fading out towards the move, -1 fading back in
  bool playerLost_ = false;
  bool padResetHeld_ = false;
  int recoveries_ = 0, playerRecoveries_ = 0;
};

}  // namespace game
