#include "race/finishTrigger.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/scene.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"
#include "vehicle/trackWaypoints.h"

namespace game {

void finishTrigger::onStart() {
  IM = gameObject().getComponent<inputManager>();
  sk::GameObject* path = scene().findWithTag("path");
  trackWaypoints* track = path ? path->getComponent<trackWaypoints>() : nullptr;
  nodeCount_ = track ? static_cast<int>(track->nodeList().size()) : 0;
}

int finishTrigger::progressStep(int from, int to, int n) {
  if (n < 2) return 0;
  // The shorter way round: the line between the last and the first node is no jump.
  int step = ((to - from) % n + n) % n;
  if (step > n / 2) step -= n;
  // A car covers well under a tenth of the track in one physics step; more is a short cut
  // (or a nearer part of the track coming into reach) and counts for nothing.
  int maxStep = std::max(3, n / 10);
  return std::abs(step) <= maxStep ? step : 0;
}

void finishTrigger::onFixedUpdate() {
  inputManager* im = IM.get();
  if (!im || nodeCount_ < 2) return;
  int node = im->currentNode;
  if (lastNode_ >= 0) progress_ += progressStep(lastNode_, node, nodeCount_);
  lastNode_ = node;
}

bool finishTrigger::lapDriven() const {
  // Without a track there is nothing to check the lap against.
  return nodeCount_ < 2 || progress_ >= static_cast<int>(kLapShare * nodeCount_);
}

void finishTrigger::onTriggerEnter(sk::Component& other) {
  if (other.gameObject().tag != "Finish") return;
  if (!lapDriven()) return;
  Controller->hasFinished = true;
}

void finishTrigger::describe(sk::ComponentBuilder<finishTrigger>& b) {
  b.field("Controller", &finishTrigger::Controller);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::finishTrigger)
