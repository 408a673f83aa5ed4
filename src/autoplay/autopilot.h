// Drives the player's car unattended by feeding the input layer as a player would: it follows
// the track's waypoints, sets the "Horizontal" and "Vertical" axes, brakes before sharp bends and
// holds left shift for nitrous on straights. The game code reads exactly what a keyboard gives.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace sk {
class Input;
}

namespace game {

class controller;
class trackWaypoints;

struct AutopilotCommand {
  float steer = 0;     // -1..1
  float throttle = 0;  // -1..1
  bool boost = false;
  float targetSpeed = 0;  // m/s the planner allows here
};

// Pure planning: what to do at this pose and speed on a closed polyline of nodes.
AutopilotCommand planDriving(const sk::Transform& car, float speed,
                             const std::vector<sk::Vec3>& nodes, float nitrous);

class Autopilot : public sk::EngineModule {
 public:
  explicit Autopilot(sk::Input& input) : input_(input) {}
  void beginFrame(sk::Engine& e) override;
  void sceneChanged(sk::Scene&) override { car_.reset(); }

  const AutopilotCommand& last() const { return last_; }
  // Something else carries the commands out (fingers on the on-screen controls): the autopilot
  // then plans only and leaves the axes and keys alone.
  void setDriver(std::function<void(sk::Engine&, const AutopilotCommand&)> d) {
    driver_ = std::move(d);
  }

 private:
  sk::Input& input_;
  sk::Ref<controller> car_;
  sk::Ref<trackWaypoints> track_;
  std::vector<sk::Vec3> nodes_;
  bool boostHeld_ = false;
  AutopilotCommand last_;
  std::function<void(sk::Engine&, const AutopilotCommand&)> driver_;
};

}  // namespace game
