#include "garage/carStats.h"

#include <algorithm>
#include <cmath>

#include "garage/carModifier.h"
#include "garage/profile.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/airDrag.h"
#include "vehicle/controller.h"

namespace game {
namespace {

constexpr float kTopSpeedScale = 320;  // km/h of a full bar
constexpr float kSlowest0To100 = 14;   // s of an empty acceleration bar
constexpr float kFastest0To100 = 2.5f;
constexpr float kGravity = 9.81f;

// A stored level, as a race would apply it (outside the kind's table: level 0).
float levelOf(const sk::PreferencesStore* p, const controller& c, const char* kind, bool offered,
              size_t levels) {
  if (!p || !offered) return 0;
  int l = p->getInt(profile::levelKey(c.carName, kind));
  return l >= 0 && static_cast<size_t>(l) < levels ? static_cast<float>(l) : 0;
}

}  // namespace

float carStats::topSpeedBar() const {
  return std::clamp(topSpeedKph / kTopSpeedScale, 0.0f, 1.0f);
}
float carStats::accelerationBar() const {
  if (zeroTo100 <= 0) return 0;
  return std::clamp((kSlowest0To100 - zeroTo100) / (kSlowest0To100 - kFastest0To100), 0.0f, 1.0f);
}
float carStats::handlingBar() const {
  return std::clamp(handling / 10, 0.0f, 1.0f);
}

carStats statsOf(const sk::GameObject& car, const sk::PreferencesStore* p) {
  carStats s;
  const controller* c = car.getComponent<controller>();
  const sk::Rigidbody* body = car.getComponent<sk::Rigidbody>();
  auto wheels = car.getComponentsInChildren<sk::WheelCollider>(true);
  if (!c || !body || body->mass <= 0 || wheels.empty() || c->gears.empty()) return s;
  const carModifier* m = car.getComponent<carModifier>();
  float engine = 1, side = 1, forward = 1;
  if (m) {
    engine += carModifier::kEnginePowerStep *
              levelOf(p, *c, profile::kEngine, m->engineUpgrade, m->P_engineUpgrade.size());
    side += carModifier::kHandlingGripStep *
            levelOf(p, *c, profile::kHandling, m->handlingUpgrade, m->P_handlingUpgrade.size());
    float wheel = 1 + carModifier::kWheelGripStep * levelOf(p, *c, profile::kWheel, m->wheelUpgrade,
                                                            m->P_wheelUpgrade.size());
    side *= wheel;
    forward *= wheel;
  }
  float radius = 0, sideGrip = 0, forwardGrip = 0;
  for (const sk::WheelCollider* w : wheels) {
    radius += w->radius;
    sideGrip += w->sidewaysFriction.peak() * w->sidewaysFriction.stiffness;
    forwardGrip += w->forwardFriction.peak() * w->forwardFriction.stiffness;
  }
  const float n = static_cast<float>(wheels.size());
  radius = std::max(radius / n, 0.05f);
  sideGrip *= side / n;
  forwardGrip *= forward / n;

  // The drivetrain turns the engine's curve into wheel torque (x 3.6), whatever the gear; the
  // engine turns 1000 rpm above the wheels' geared speed.
  float peak = 0;
  for (const auto& k : c->enginePower.keys) peak = std::max(peak, k.value);
  const float pull = std::min(peak * 3.6f * engine / radius / body->mass, forwardGrip * kGravity);
  s.zeroTo100 = pull > 0 ? (100 / 3.6f) / pull : 0;

  const float wheelRpm = std::max(c->maxRPM - 1000, 0.0f) / (3.6f * c->gears.back());
  float geared = wheelRpm * 2 * 3.14159265f * radius / 60 * 3.6f;
  if (const airDrag* drag = car.getComponent<airDrag>(); drag && drag->dragArea > 0) {
    float force = c->enginePower.evaluate(c->maxRPM) * 3.6f * engine / radius;
    float v = std::sqrt(std::max(2 * force / (drag->airDensity * drag->dragArea), 0.0f));
    geared = std::min(geared, v * 3.6f);
  }
  s.topSpeedKph = geared;
  // A heavier car leans on the same tyres harder: grip over the square root of its weight,
  // 10 for a light car on the best tyres.
  s.handling = std::clamp(sideGrip * std::sqrt(1200 / body->mass) / 1.4f * 10, 0.0f, 10.0f);
  return s;
}

}  // namespace game
