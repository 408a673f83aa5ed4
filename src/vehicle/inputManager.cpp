/*
 * Fills the input fields once per fixed step according to the car's tag, for the drivetrain to
 * read. The nearest-node search runs first because AISteer aims at the target it stores; cars with
 * any other tag are left untouched.
 */
#include "vehicle/inputManager.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "vehicle/trackWaypoints.h"
#include "vehicle/waypoint_steering.h"

namespace game {

void inputManager::onStart() {
  sk::GameObject* path = scene().findWithTag("path");
  waypoints = path ? path->getComponent<trackWaypoints>() : nullptr;
  // Targeting the car itself gives AISteer a valid object even when there is no track.
  currentWaypoint = &gameObject();
}

void inputManager::onFixedUpdate() {
  const std::string& tag = gameObject().tag;
  if (tag == "AI") {
    calculateDistanceOfWaypoints();
    AISteer();
    vertical = acceleration;
  } else if (tag == "Player") {
    calculateDistanceOfWaypoints();
    keyboard();
  }
}

void inputManager::calculateDistanceOfWaypoints() {
  // Without a track the player's inputs still work and currentNode stays 0.
  trackWaypoints* track = waypoints.get();
  if (!track) return;
  NearestNode n = track->nearestNode(transform().position(), distanceOffset);
  // With no node found, the previous target and index stand.
  if (n.index < 0) return;
  currentWaypoint = n.target;
  currentNode = n.index;
}

void inputManager::AISteer() {
  horizontal = steerTowards(transform(), currentWaypoint->transform().position(), sterrForce);
}

void inputManager::keyboard() {
  sk::Input* in = engine().service<sk::Input>();
  // Without an input service the last values remain in force.
  if (!in) return;
  vertical = in->getAxis("Vertical");
  horizontal = in->getAxis("Horizontal");
  handbrake = in->getAxis("Jump") != 0;
  // Nitrous: left shift, or a pad's X (the pad had no way to it).
  bool padBoost = false;
  for (int pad = 0; pad < sk::Input::kMaxPads; ++pad)
    padBoost |= in->gamepadButton(pad, sk::GamepadButton::West);
  boosting = in->getKey(sk::Key::LeftShift) || padBoost;
}

// The same step as the "AI" branch of onFixedUpdate, without the tag test.
void inputManager::AIDrive() {
  calculateDistanceOfWaypoints();
  AISteer();
  vertical = acceleration;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::inputManager)
