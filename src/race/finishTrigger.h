// Marks its car finished when it enters the collider tagged "Finish" after driving the lap.
// Crossing the line without the lap (reversing over it after the start, cutting across the
// infield) does not count: the lap is measured from small steps of the car's nearest track
// node, forwards adding and backwards taking away, and long jumps counting for nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class controller;
class inputManager;

class finishTrigger : public sk::Component {
 public:
  // Share of the track's nodes a car must have driven through before the line counts.
  static constexpr float kLapShare = 0.75f;

  sk::Ref<controller> Controller;

  void onStart() override;
  void onFixedUpdate() override;
  void onTriggerEnter(sk::Component& other) override;

  // Nodes driven forwards, net of the nodes driven backwards.
  int lapProgress() const { return progress_; }
  bool lapDriven() const;
  // One step of the nearest node (exposed for tests): the progress it adds on a track of n.
  static int progressStep(int from, int to, int n);

  static void describe(sk::ComponentBuilder<finishTrigger>& b);

 private:
  sk::Ref<inputManager> IM;
  int lastNode_ = -1;
  int progress_ = 0;
  int nodeCount_ = 0;
};

}  // namespace game
