/*
 * Holds the arithmetic and wheel writes of one drivetrain step, plus the lookups that find a car's
 * parts. The functions keep no state: the caller passes in last step's engine speed, limiter flag
 * and gear, and stores what comes back. Wheels 0 and 1 are the front pair and 2 and 3 the rear
 * throughout. Lookups of required parts and list entries throw when something is absent, while the
 * race manager is optional and comes back null.
 */
#include "vehicle/drivetrain_steps.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/render/graphics.h"
#include "vehicle/smoothing.h"

namespace game {

// The wheel on the inside of the turn runs a tighter circle and so turns further: at radius 6 and
// full lock about 25.9 degrees against 20.7. A positive h makes the right wheel the inner one. The
// radius must exceed the half track, or the inner angle loses its meaning.
SteerAngles ackermannAngles(float h, float radius) {
  constexpr float kWheelBase = 2.55f, kHalfTrack = 0.75f, kDeg = 57.29578f;
  float outer = std::atan(kWheelBase / (radius + kHalfTrack)) * kDeg;
  float inner = std::atan(kWheelBase / (radius - kHalfTrack)) * kDeg;
  if (h > 0) return {h * outer, h * inner};
  if (h < 0) return {h * inner, h * outer};
  return {0, 0};
}

// Acts along the car's own up axis, so it leans with the body; at 10 per m/s and 30 m/s it is 300.
void addDownForce(sk::Rigidbody& body, const sk::Transform& car, float perMetrePerSecond) {
  body.addForce(-car.up() * perMetrePerSecond * glm::length(body.velocity()));
}

void poseWheelMeshes(sk::Engine& engine, const std::array<sk::Ref<sk::WheelCollider>, 4>& wheels,
                     const std::array<sk::Ref<sk::GameObject>, 4>& meshes) {
  // Only the picture shows them; the pose is taken afresh from the wheels whenever it is drawn.
  if (!sk::graphics::drawsPictures(engine)) return;
  for (int i = 0; i < 4; ++i) {
    sk::Vec3 pos;
    sk::Quat rot;
    wheels[i]->getWorldPose(pos, rot);
    meshes[i]->transform().setPositionAndRotation(pos, rot);
  }
}

void steerFrontWheels(const std::array<sk::Ref<sk::WheelCollider>, 4>& wheels, float horizontal,
                      float radius) {
  SteerAngles a = ackermannAngles(horizontal, radius);
  wheels[0]->steerAngle = a.left;
  wheels[1]->steerAngle = a.right;
}

float brakeFor(float vertical, float kph) {
  // Below 10 km/h the brake is released so that reverse torque can move the car. A speed without
  // sign also brakes a car already backing up at 10 or more.
  if (vertical < 0) return kph >= 10 ? 500.0f : 0.0f;
  if (vertical == 0) return 10.0f;
  return 0.0f;
}

// The total stays the same for each layout: 400 becomes 100 on four wheels or 200 on two. Undriven
// wheels keep whatever motor torque they had.
void applyDrive(const std::array<sk::Ref<sk::WheelCollider>, 4>& wheels, driveType drive,
                float totalPower, float brake) {
  switch (drive) {
    case driveType::allWheelDrive:
      for (auto& w : wheels) {
        w->motorTorque = totalPower * 0.25f;
        w->brakeTorque = brake;
      }
      return;
    case driveType::rearWheelDrive:
      wheels[2]->motorTorque = totalPower * 0.5f;
      wheels[3]->motorTorque = totalPower * 0.5f;
      break;
    case driveType::frontWheelDrive:
      wheels[0]->motorTorque = totalPower * 0.5f;
      wheels[1]->motorTorque = totalPower * 0.5f;
      break;
  }
  for (auto& w : wheels) w->brakeTorque = brake;
}

EngineSpeed engineSpeedStep(float rpm, bool limiter, float lastValue, float maxRPM, float wheelsRPM,
                            float gearRatio, float smoothTime, float dt) {
  EngineSpeed out;
  float r;
  if (rpm >= maxRPM || limiter) {
    r = smoothStep(rpm, maxRPM - 500, 0.05f, dt);
    // Hysteresis: with maxRPM 7000 the limiter engages at 7000, pulls towards 6500 and lets go
    // only below 6550, so it doesn't flicker at the threshold.
    out.limiter = r >= maxRPM - 450;
    out.falling = r < lastValue;
  } else {
    // The 1000 is the speed at standstill; wheels at 500 rev/min in a gear of 2 aim for 4600. The
    // absolute value keeps the target positive in reverse.
    r = smoothStep(rpm, std::abs(wheelsRPM) * 3.6f * gearRatio + 1000, smoothTime, dt);
  }
  out.rpm = r >= maxRPM + 1000 ? maxRPM + 1000 : r;
  return out;
}

int shiftedGear(int gearNum, float engineRPM, float maxRPM, float minRPM, bool reverse, float kph,
                const std::vector<float>& gears, const std::vector<float>& gearChangeSpeed,
                bool grounded) {
  if (!grounded) return gearNum;
  int last = static_cast<int>(gears.size()) - 1;
  // The speed gate is read last, so gearChangeSpeed needs an entry only for gears that could shift
  // up. Reversing blocks shifts up but not down, and an empty gears list allows no shift up.
  if (engineRPM > maxRPM && gearNum < last && !reverse &&
      kph >= elementAt(gearChangeSpeed, gearNum, "gearChangeSpeed"))
    return gearNum + 1;
  if (engineRPM < minRPM && gearNum >= 1) return gearNum - 1;
  return gearNum;
}

float elementAt(const std::vector<float>& v, int i, const char* name) {
  if (i < 0 || i >= static_cast<int>(v.size()))
    throw sk::StepFault(std::string(name) + " has no entry " + std::to_string(i));
  return v[i];
}

// Looks at direct children only; among equal names the first in child order wins.
sk::GameObject& requireChild(const sk::GameObject& parent, const std::string& name) {
  for (sk::Transform* t : parent.transform().children())
    if (t->gameObject().name == name) return t->gameObject();
  throw sk::MissingReference("'" + parent.name + "' has no child '" + name + "'");
}

// The name is a single digit built from i, so i must stay within 0 to 9.
sk::WheelCollider& requireWheel(const sk::GameObject& group, int i) {
  sk::GameObject& child = requireChild(group, std::string(1, static_cast<char>('0' + i)));
  sk::WheelCollider* w = child.getComponent<sk::WheelCollider>();
  if (!w)
    throw sk::MissingReference("'" + group.name + "/" + child.name + "' has no WheelCollider");
  return *w;
}

sk::Component* findRaceManager(sk::Scene& scene) {
  sk::GameObject* obj = scene.findWithTag("gameManager");
  if (!obj) return nullptr;
  // Takes the first component whose registered type offers changeGear; unregistered types are
  // passed over.
  for (auto& c : obj->components()) {
    const sk::ComponentType* t = sk::componentRegistry().typeOf(*c);
    if (t && t->operation("changeGear")) return c.get();
  }
  return nullptr;
}

}  // namespace game
