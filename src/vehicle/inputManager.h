// Driver input of a race car: named axes and left shift for the player's car, waypoint steering
// and a constant throttle for cars tagged "AI". Also tracks the nearest track node.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

class trackWaypoints;

class inputManager : public sk::Component {
 public:
  float vertical = 0;
  float horizontal = 0;
  bool handbrake = false;
  bool boosting = false;
  float acceleration = 0.5f;  // constant throttle of a computer-driven car, 0..1
  int currentNode = 0;

  void onStart() override;
  void onFixedUpdate() override;

  void calculateDistanceOfWaypoints();
  void AISteer();
  void keyboard();
  void AIDrive();

  // The node the car steers towards (the car itself until the first step).
  sk::GameObject* target() const { return currentWaypoint.get(); }

  static void describe(sk::ComponentBuilder<inputManager>& b) {
    b.field("vertical", &inputManager::vertical)
        .field("horizontal", &inputManager::horizontal)
        .field("handbrake", &inputManager::handbrake)
        .field("boosting", &inputManager::boosting)
        .field("acceleration", &inputManager::acceleration)
        .field("currentNode", &inputManager::currentNode);
  }

 private:
  // The track's own node list is read through it, never copied: a list edited at run time is
  // seen at once.
  sk::Ref<trackWaypoints> waypoints;
  sk::Ref<sk::GameObject> currentWaypoint;
  int distanceOffset = 5;
  float sterrForce = 1;
};

}  // namespace game
