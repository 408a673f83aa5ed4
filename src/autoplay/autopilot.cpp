#include "autoplay/autopilot.h"

#include <algorithm>
#include <cmath>

#include "autoplay/touch_driver.h"
#include "platform/host/app_config.h"
#include "platform/input/input.h"
#include "vehicle/controller.h"
#include "vehicle/trackWaypoints.h"

namespace game {
namespace {

constexpr float kBrakeDecel = 7.0f;    // m/s^2 the planner counts on when braking
constexpr float kLateralGrip = 11.0f;  // m/s^2 it allows in a bend
constexpr float kMaxSpeed = 80.0f;     // m/s, no bend
constexpr float kWheelBase = 2.55f;    // m, as the drivetrain's steering geometry has it

// Index of the node nearest to p.
size_t nearestNode(const std::vector<sk::Vec3>& nodes, sk::Vec3 p) {
  size_t best = 0;
  float bestD = INFINITY;
  for (size_t i = 0; i < nodes.size(); ++i) {
    float d = glm::length(nodes[i] - p);
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

// The point a distance along the loop from node i towards i + 1.
sk::Vec3 pointAhead(const std::vector<sk::Vec3>& nodes, size_t i, sk::Vec3 from, float dist) {
  size_t n = nodes.size();
  sk::Vec3 p = from;
  for (size_t k = 0; k < n && dist > 0; ++k) {
    sk::Vec3 next = nodes[(i + 1 + k) % n];
    float seg = glm::length(next - p);
    if (seg >= dist) return p + (next - p) * (dist / std::max(seg, 1e-3f));
    dist -= seg;
    p = next;
  }
  return p;
}

}  // namespace

AutopilotCommand planDriving(const sk::Transform& car, float speed,
                             const std::vector<sk::Vec3>& nodes, float nitrous) {
  AutopilotCommand cmd;
  size_t n = nodes.size();
  if (n < 3) return cmd;
  sk::Vec3 pos = car.position();
  size_t i = nearestNode(nodes, pos);
  // Aim at the segment ahead of the nearest node unless the car has not reached it yet.
  sk::Vec3 toNext = nodes[(i + 1) % n] - nodes[i];
  if (glm::dot(pos - nodes[i], toNext) < 0) i = (i + n - 1) % n;

  // Pure pursuit: the front wheel angle that puts the car on an arc through a point ahead,
  // as a share of the steering lock the drivetrain gives at this speed.
  float look = std::max(9.0f, 0.6f * speed);
  sk::Vec3 aim = pointAhead(nodes, i, pos, look);
  sk::Vec3 local = car.inverseTransformPoint(aim);
  float dist = std::max(0.5f, std::hypot(local.x, local.z));
  float sinA = local.z > 0 ? local.x / dist : (local.x >= 0 ? 1.0f : -1.0f);
  float wheelAngle = std::atan(2 * kWheelBase * sinA / dist);
  float lock = std::atan(kWheelBase / (speed * 3.6f / 20 + 6));
  cmd.steer = std::clamp(wheelAngle / lock, -1.0f, 1.0f);

  // The slowest speed any bend within braking reach allows, given the distance to it.
  float allowed = kMaxSpeed;
  float reach = speed * speed / (2 * kBrakeDecel) + 40.0f;
  float travelled = glm::length(nodes[(i + 1) % n] - pos);
  for (size_t k = 1; k < n && travelled < reach; ++k) {
    sk::Vec3 a = nodes[(i + k - 1) % n], b = nodes[(i + k) % n], c = nodes[(i + k + 1) % n];
    sk::Vec3 d1 = b - a, d2 = c - b;
    d1.y = d2.y = 0;
    float l1 = glm::length(d1), l2 = glm::length(d2);
    if (l1 > 0.01f && l2 > 0.01f) {
      float turn = std::acos(std::clamp(glm::dot(d1 / l1, d2 / l2), -1.0f, 1.0f));
      float radius = turn > 1e-3f ? 0.5f * (l1 + l2) / turn : 1e6f;
      float vBend = std::sqrt(kLateralGrip * radius);
      // Highest speed now from which the car can still slow to vBend by the bend.
      float vNow = std::sqrt(vBend * vBend + 2 * kBrakeDecel * travelled);
      allowed = std::min(allowed, vNow);
    }
    travelled += l2;
  }
  cmd.targetSpeed = allowed;
  if (speed > allowed + 1.5f)
    cmd.throttle = -1;
  else if (speed > allowed)
    cmd.throttle = 0;
  else
    cmd.throttle = std::abs(cmd.steer) > 0.8f ? 0.6f : 1.0f;
  cmd.boost = nitrous > 1.0f && cmd.throttle >= 1.0f && std::abs(cmd.steer) < 0.15f &&
              speed > 15.0f && speed < allowed - 8.0f;
  return cmd;
}

void Autopilot::beginFrame(sk::Engine& e) {
  sk::Scene& s = e.scene();
  if (!car_) {
    sk::GameObject* player = s.findWithTag("Player");
    car_ = player ? player->getComponent<controller>() : nullptr;
    sk::GameObject* path = s.findWithTag("path");
    track_ = path ? path->getComponent<trackWaypoints>() : nullptr;
  }
  controller* car = car_.get();
  trackWaypoints* track = track_.get();
  if (!car || !track) return;
  // The track's placement of its nodes at the latest step; a track with a node gone drives on
  // the nodes that are left.
  const std::vector<sk::Vec3>* nodes = &nodes_;
  try {
    nodes = &track->stepPositions();
  } catch (const sk::MissingReference&) {
    nodes_.clear();
    for (auto& node : track->nodes)
      if (sk::GameObject* g = node.get()) nodes_.push_back(g->transform().position());
  }
  last_ = planDriving(car->transform(), car->KPH / 3.6f, *nodes, car->nitrusValue);
  if (driver_) {
    driver_(e, last_);
    return;
  }
  input_.setVirtualAxis("Horizontal", last_.steer);
  input_.setVirtualAxis("Vertical", last_.throttle);
  if (last_.boost != boostHeld_) {
    input_.keyEvent(sk::Key::LeftShift, last_.boost);
    boostHeld_ = last_.boost;
  }
}

}  // namespace game

namespace {
// After the input device, which creates the Input service and ramps the axes.
[[maybe_unused]] const bool registered = [] {
  sk::registerDevice(
      "autopilot", 50,
      [](const sk::AppConfig& cfg, sk::Engine& e) -> std::unique_ptr<sk::EngineModule> {
        sk::Input* in = e.service<sk::Input>();
        if (!cfg.autoplay || !in) return nullptr;
        auto pilot = std::make_unique<game::Autopilot>(*in);
        if (cfg.has("--touch")) pilot->setDriver(game::touchDriver(*in));
        return pilot;
      });
  return true;
}();
}  // namespace
