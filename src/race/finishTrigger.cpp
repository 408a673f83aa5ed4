#include "race/finishTrigger.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"
#include "vehicle/trackWaypoints.h"

namespace game {

void finishTrigger::onStart() {
  IM = gameObject().getComponent<inputManager>();
  sk::GameObject* path = scene().findWithTag("path");
  trackWaypoints* track = path ? path->getComponent<trackWaypoints>() : nullptr;
  nodeCount_ = track ? static_cast<int>(track->nodes.size()) : 0;
}

void finishTrigger::onFixedUpdate() {
  inputManager* im = IM.get();
  if (!im || nodeCount_ < 2) return;
  int node = im->currentNode;
  if (lastNode_ >= 0) {
    int step = (node - lastNode_ + nodeCount_) % nodeCount_;
    // Reversing reads as a step of nearly a whole lap and a short cut as a long jump: neither
    // counts towards the lap.
    int maxStep = std::max(3, nodeCount_ / 10);
    if (step >= 1 && step <= maxStep) progress_ += step;
  }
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

}  // namespace game

SK_REGISTER_COMPONENT(game::finishTrigger)
