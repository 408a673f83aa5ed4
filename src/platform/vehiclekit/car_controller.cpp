/*
 * Drives a four-wheeled physics car from a throttle, a steering and a handbrake input. Creation
 * looks up the body, wheels, meshes and sounds once, and both update callbacks do nothing unless
 * the body and all four wheels were found. Each fixed step reads the input, measures speed and
 * ground contact, picks gear and engine speed, and turns them into wheel torques, steering angles
 * and forces on the body. The order counts: the torque step uses the gear, engine speed, shift
 * timer and traction shares worked out just before it. The frame update only poses the wheel
 * meshes and sets the sounds from that state.
 */
#include "platform/vehiclekit/car_controller.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/graphics.h"

namespace sk {

void CarController::describe(ComponentBuilder<CarController>& b) {
  b.field("drive", &CarController::drive)
      .field("engineTorque", &CarController::engineTorque)
      .field("idleRPM", &CarController::idleRPM)
      .field("maxRPM", &CarController::maxRPM)
      .field("gearRatios", &CarController::gearRatios)
      .field("reverseRatio", &CarController::reverseRatio)
      .field("finalDrive", &CarController::finalDrive)
      .field("shiftUpRPM", &CarController::shiftUpRPM)
      .field("shiftDownRPM", &CarController::shiftDownRPM)
      .field("shiftTime", &CarController::shiftTime)
      .field("topSpeed", &CarController::topSpeed)
      .field("brakeTorque", &CarController::brakeTorque)
      .field("handbrakeTorque", &CarController::handbrakeTorque)
      .field("handbrakeGrip", &CarController::handbrakeGrip)
      .field("tractionSlip", &CarController::tractionSlip)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
      .field("steerFadeSpeed", &CarController::steerFadeSpeed)
      .field("steerRate", &CarController::steerRate)
      .field("antiRoll", &CarController::antiRoll)
      .field("twoWheelRollDamping", &CarController::twoWheelRollDamping)
      .field("downforce", &CarController::downforce)
      .field("autoResetDelay", &CarController::autoResetDelay)
      .field("autoResetTilt", &CarController::autoResetTilt)
      .field("autoResetSpeed", &CarController::autoResetSpeed)
      .field("readInput", &CarController::readInput)
      .field("throttleInput", &CarController::throttleInput)
      .field("steerInput", &CarController::steerInput)
      .field("handbrakeInput", &CarController::handbrakeInput)
      .field("isGrounded", &CarController::isGrounded)
      .field("speedKph", &CarController::speedKph)
      .field("engineRPM", &CarController::engineRPM)
      .field("gear", &CarController::gear)
      .field("resetTimer", &CarController::resetTimer)
      .op("ResetCar", &CarController::ResetCar);
}

namespace {

constexpr float kMsToKph = 3.6f;

GameObject* childOf(const GameObject& o, std::string_view path) {
  Transform* t = o.transform().find(path);
  return t ? &t->gameObject() : nullptr;
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Needed before clamping: NaN passes through std::clamp unchanged and would reach the wheel
// torques and the steering angle.
float finiteOr(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

// Degrees from +z towards +x: a forward of (1, 0, 0) gives 90. The right axis of that same heading
// is (0, 0, -1), and the fallback also gives atan2(1, 0) = 90.
float headingOf(const Transform& t) {
  Vec3 f = t.forward(), r = t.right();
  // Forward laid flat is the heading whatever the roll; only a car standing on its nose or tail
  // (where heading and roll are one and the same turn) is read off its right axis instead.
  if (glm::length(Vec2(f.x, f.z)) > 0.1f) return wrapDegrees(std::atan2(f.x, f.z) * kRadToDeg);
  // The right of heading h is (cos h, 0, -sin h).
  return wrapDegrees(std::atan2(-r.z, r.x) * kRadToDeg);
}

// The lift is along world y from the present height, whatever the car's tilt; the ground below is
// not looked up.
void resetPose(Transform& t, float lift) {
  Vec3 p = t.position();
  float h = headingOf(t);
  t.setPositionAndRotation(Vec3(p.x, p.y + lift, p.z), fromEuler(Vec3(0, h, 0)));
}

void CarController::onCreate() {
  findParts();
}

void CarController::findParts() {
  GameObject& o = gameObject();
  body_ = o.getComponent<Rigidbody>();
  GameObject* group = childOf(o, "wheelColliders");
  GameObject* meshes = childOf(o, "wheelMeshes");
  // Only the body and the four colliders decide whether the car drives. Meshes, the mass child and
  // the sounds may be absent, and their users check for that.
  bool complete = body_ && group;
  for (int i = 0; i < 4; ++i) {
    const std::string name(1, static_cast<char>('0' + i));
    GameObject* w = group ? childOf(*group, name) : nullptr;
    wheels_[i] = w ? w->getComponent<WheelCollider>() : nullptr;
    meshes_[i] = meshes ? childOf(*meshes, name) : nullptr;
    complete = complete && wheels_[i];
    // Keeps the stiffness the wheel was set up with, because driveAndBrake() overwrites the rear
    // wheels' value every step. Scaling the live value instead would shrink the grip again on each
    // step the handbrake is held.
    if (wheels_[i]) rearGrip_[i] = wheels_[i]->sidewaysFriction.stiffness;
  }
  if (GameObject* m = childOf(o, "mass"); m && body_)
    body_->setCenterOfMass(m->transform().localPosition());
  auto sources = o.getComponents<AudioSource>();
  engineSound_ = sources.size() > 0 ? sources[0] : nullptr;
  if (engineSound_) engineSound_->group = AudioGroup::Engines;
  skidSound_ = sources.size() > 1 ? sources[1] : nullptr;
  partsFound_ = complete;
  if (!complete)
    logError(
        "CarController on '", o.name,
        "': needs a Rigidbody and WheelColliders under wheelColliders/0..3; it will not drive");
}

void CarController::setInput(const CarInput& in) {
  throttleInput = std::clamp(finiteOr(in.throttle, 0), -1.0f, 1.0f);
  steerInput = std::clamp(finiteOr(in.steer, 0), -1.0f, 1.0f);
  handbrakeInput = in.handbrake;
}

// With readInput off or no Input service, the inputs keep their last values, so a setInput() from
// elsewhere holds until it is replaced.
void CarController::readAxes() {
  Input* in = engine().service<Input>();
  if (!readInput || !in) return;
  setInput({in->getAxis("Vertical"), in->getAxis("Horizontal"), in->getButton("Jump")});
}

// Wheels 0 and 1 are the front axle, 2 and 3 the rear.
bool CarController::driven(int wheel) const {
  switch (drive) {
    case DriveWheels::Front:
      return wheel < 2;
    case DriveWheels::Rear:
      return wheel >= 2;
    case DriveWheels::All:
      return true;
  }
  return true;
}

float CarController::drivenWheelRpm() const {
  float sum = 0;
  int n = 0;
  for (int i = 0; i < 4; ++i)
    if (driven(i)) {
      sum += wheels_[i]->rpm();
      ++n;
    }
  return n ? sum / static_cast<float>(n) : 0;
}

void CarController::onFixedUpdate() {
  if (!partsFound_) return;
  const float dt = time().deltaTime;
  readAxes();
  Rigidbody& rb = *body_;
  // Signed speed along the car's own nose: negative when rolling backwards, and near zero in a
  // pure sideways slide.
  const float forwardSpeed = glm::dot(rb.velocity(), transform().forward());
  speedKph = forwardSpeed * kMsToKph;
  // Has to be settled before gearbox(), which uses it to choose its rpm source and to allow
  // upshifts.
  isGrounded = false;
  for (auto& w : wheels_) isGrounded = isGrounded || w->isGrounded();
  gearbox(forwardSpeed, dt);
  tractionControl(dt);
  driveAndBrake(forwardSpeed);
  steer(dt);
  antiRollBars();
  rollDamping();
  // Grows with the square of speed and presses along the car's own down axis: 3.5 at 30 m/s gives
  // 3150 N.
  if (isGrounded && downforce > 0)
    rb.addForce(-transform().up() * (downforce * forwardSpeed * forwardSpeed));
  autoReset(dt);
}

void CarController::gearbox(float forwardSpeed, float dt) {
  const int top = static_cast<int>(gearRatios.size()) - 1;
  // Without forward ratios the gear and engineRPM stay as they are, and driveAndBrake() finds a
  // ratio of 0 for a forward gear.
  if (top < 0) return;
  // Reverse is chosen by holding the brake at a standstill; forward again by the throttle.
  if (throttleInput < 0 && forwardSpeed < 0.5f && gear >= 0) {
    gear = -1;
  } else if (throttleInput > 0 && gear < 0 && forwardSpeed > -0.5f) {
    gear = 0;
  }
  // gearRatios is an open field and may have become shorter since the last step, so the gear is
  // brought back in range before it is used as an index.
  gear = std::min(gear, top);
  const float ratio = gear < 0 ? reverseRatio : gearRatios[static_cast<size_t>(gear)];
  // The engine follows the road speed, not a spinning wheel, so that wheelspin never hunts
  // the gears.
  const float radius = std::max(0.05f, wheels_[2]->radius);
  // Wheel turns per minute at this speed: 20 m/s on a 0.35 m wheel is about 546 rpm. With the
  // default ratios that makes about 6865 engine rpm in first gear, enough to shift up, and about
  // 4644 in second, well between the two shift points.
  const float roadRpm = std::abs(forwardSpeed) / radius * 60 / 6.2831853f;
  // In the air road speed says nothing about the engine's load, so the mean of the driven wheels
  // is used.
  const float wheelRpm = isGrounded ? roadRpm : std::abs(drivenWheelRpm());
  // The lower limit keeps the engine idling at a standstill; idleRPM must not exceed maxRPM for
  // std::clamp.
  engineRPM = std::clamp(wheelRpm * ratio * finalDrive, idleRPM, maxRPM);
  // While this timer runs no further shift can start, and driveAndBrake() cuts the drive. Reverse
  // has a single ratio, so it leaves here too.
  shiftLeft_ = std::max(0.0f, shiftLeft_ - dt);
  if (gear < 0 || shiftLeft_ > 0) return;
  if (engineRPM >= shiftUpRPM && gear < top && isGrounded) {
    ++gear;
    shiftLeft_ = shiftTime;
  } else if (engineRPM <= shiftDownRPM && gear > 0) {
    // Unlike an upshift, this may also happen in the air.
    --gear;
    shiftLeft_ = shiftTime;
  }
}

void CarController::driveAndBrake(float forwardSpeed) {
  const bool reversing = gear < 0;
  // The pedal that pushes the way the gear drives is throttle; the other one brakes.
  const float pedal = reversing ? -throttleInput : throttleInput;
  // One signed pedal is split so that throttle and brake are never both pressed. In reverse, an
  // input of -1 becomes full throttle and +1 full brake.
  const float throttle = std::max(0.0f, pedal);
  float brake = std::max(0.0f, -pedal);
  // Holding still: a car at rest with no pedal keeps its brakes on.
  if (throttle == 0 && std::abs(forwardSpeed) < 0.3f) brake = std::max(brake, 0.3f);
  // gearbox() has just put the gear within the ratios (or found none).
  const size_t g = static_cast<size_t>(gear);
  assert(reversing || gearRatios.empty() || g < gearRatios.size());
  // In reverse g is a wrapped negative number, so it must not be used as an index; the reversing
  // test comes first for that reason.
  const float ratio = reversing ? reverseRatio : (g < gearRatios.size() ? gearRatios[g] : 0);
  // Falls in a straight line with speed: at 95 km/h with a topSpeed of 190, half the torque is
  // left. The absolute value makes it hold in reverse as well.
  const float fade = clamp01(1 - std::abs(speedKph) / std::max(1.0f, topSpeed));
  float wheelTorque = engineTorque.evaluate(engineRPM) * ratio * finalDrive * throttle * fade;
  // engineRPM is clamped to maxRPM, so reaching that limit acts as the rev limiter.
  if (engineRPM >= maxRPM || shiftLeft_ > 0) wheelTorque = 0;
  int drivenCount = drive == DriveWheels::All ? 4 : 2;
  const float perWheel = wheelTorque / static_cast<float>(drivenCount) * (reversing ? -1.0f : 1.0f);
  for (int i = 0; i < 4; ++i) {
    WheelCollider& w = *wheels_[i];
    // What traction control takes from one wheel is not handed to the others.
    w.motorTorque = driven(i) ? perWheel * traction_[i] : 0;
    float b = brakeTorque * brake;
    // The larger torque wins rather than the sum, so pedal and handbrake together brake no harder
    // than the stronger of the two.
    if (i >= 2 && handbrakeInput) b = std::max(b, handbrakeTorque);
    w.brakeTorque = b;
    // Written on every step, so the full grip returns on the first step after the handbrake is
    // released.
    if (i >= 2) w.sidewaysFriction.stiffness = rearGrip_[i] * (handbrakeInput ? handbrakeGrip : 1);
  }
}

void CarController::tractionControl(float dt) {
  for (int i = 0; i < 4; ++i) {
    WheelHit hit;
    // Spinning up shows as a negative forward slip (the tyre outruns the road).
    const bool spinning = tractionSlip > 0 && wheels_[i]->getGroundHit(hit) &&
                          std::abs(hit.forwardSlip) > tractionSlip;
    // Cuts fast and recovers gradually: a spinning wheel goes 1, 0.7, 0.49 and so on down to 0.15,
    // then regains 3 per second, about 0.28 s from the floor to full. The floor leaves some drive
    // to pull away with.
    traction_[i] =
        spinning ? std::max(0.15f, traction_[i] * 0.7f) : std::min(1.0f, traction_[i] + 3 * dt);
  }
}

void CarController::steer(float dt) {
  const float fade = clamp01(std::abs(speedKph) / std::max(1.0f, steerFadeSpeed));
  // With the default angles and fade speed, 75 km/h is half the fade, so the lock is 34 - 26 * 0.5
  // = 21 degrees.
  const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * fade;
  const float target = steerInput * lock;
  const float step = steerRate * dt;
  // Moves towards the target by at most one step, 3.2 degrees at 160 degrees per second and a 0.02
  // s step, and lands on it without overshooting.
  steer_ += std::clamp(target - steer_, -step, step);
  wheels_[0]->steerAngle = steer_;
  wheels_[1]->steerAngle = steer_;
}

void CarController::antiRollBars() {
  Rigidbody& rb = *body_;
  for (int axle = 0; axle < 2; ++axle) {
    WheelCollider& l = *wheels_[axle * 2];
    WheelCollider& r = *wheels_[axle * 2 + 1];
    // Only while both touch: on two wheels the bar would fight the stunt.
    if (!l.isGrounded() || !r.isGrounded()) continue;
    // The more compressed side is pushed up and the other down by the same amount, so the pair
    // rolls the body without lifting it. A difference of 0.05 m at 22000 gives 1100 N.
    const float f = (l.compression() - r.compression()) * antiRoll;
    const Vec3 up = transform().up();
    rb.addForceAtPosition(up * f, l.transform().position());
    rb.addForceAtPosition(-up * f, r.transform().position());
  }
}

bool CarController::onTwoWheels() const {
  // Callable from outside at any time, including on a car whose wheels were not all found.
  if (!partsFound_) return false;
  const bool left = wheels_[0]->isGrounded() && wheels_[2]->isGrounded();
  const bool right = wheels_[1]->isGrounded() && wheels_[3]->isGrounded();
  const bool leftAir = !wheels_[0]->isGrounded() && !wheels_[2]->isGrounded();
  const bool rightAir = !wheels_[1]->isGrounded() && !wheels_[3]->isGrounded();
  return (left && rightAir) || (right && leftAir);
}

// Runs from -90 to 90 only, so a car flat on its roof reads 0 like an upright one. The clamp keeps
// rounding just past 1 from turning asin into NaN.
float CarController::rollAngle() const {
  const Vec3 r = transform().right();
  // Up is +; the right side rising is a positive roll about forward.
  return std::asin(std::clamp(r.y, -1.0f, 1.0f)) * kRadToDeg;
}

void CarController::rollDamping() {
  if (twoWheelRollDamping <= 0 || !onTwoWheels()) return;
  Rigidbody& rb = *body_;
  const Vec3 fwd = transform().forward();
  // Takes just the spin about the forward axis, so turning and pitching are not damped.
  const float rate = glm::dot(rb.angularVelocity(), fwd);
  rb.addTorque(-fwd * (rate * twoWheelRollDamping));
}

void CarController::autoReset(float dt) {
  // Angle between the car's up and world up: 0 upright, 90 on its side, nose or tail, 180 on its
  // roof.
  const float tilt = std::acos(std::clamp(transform().up().y, -1.0f, 1.0f)) * kRadToDeg;
  const bool lying = tilt >= autoResetTilt && glm::length(body_->velocity()) < autoResetSpeed;
  // A single step upright or moving fast enough starts the count over, so the delay measures
  // unbroken lying time.
  if (!lying) {
    resetTimer = 0;
    return;
  }
  resetTimer += dt;
  if (resetTimer >= autoResetDelay) {
    logInfo("CarController on '", gameObject().name, "': lying tipped over for ", autoResetDelay,
            " s; putting it back on its wheels");
    // This clears the timer too, so a car that comes down on its roof again gets another full
    // delay before the next try.
    ResetCar();
  }
}

void CarController::ResetCar() {
  resetPose(transform());
  resetTimer = 0;
}

void CarController::onUpdate() {
  if (!partsFound_) return;
  poseWheels();
  sounds();
}

void CarController::poseWheels() {
  // Only the picture shows them; the pose is taken afresh from the wheels whenever it is drawn.
  if (!graphics::drawsPictures(engine())) return;
  for (int i = 0; i < 4; ++i) {
    GameObject* m = meshes_[i].get();
    if (!m) continue;
    Vec3 p;
    Quat q;
    wheels_[i]->getWorldPose(p, q);
    m->transform().setPositionAndRotation(p, q);
  }
}

void CarController::sounds() {
  if (AudioSource* e = engineSound_.get()) {
    const float span = std::max(1.0f, maxRPM - idleRPM);
    // Pitch rises from 0.7 at idle to 2.0 at maxRPM; the volume below goes from 0.35 without pedal
    // to 0.8 at full pedal either way.
    e->pitch = 0.7f + 1.3f * clamp01((engineRPM - idleRPM) / span);
    e->volume = 0.35f + 0.45f * std::abs(throttleInput);
  }
  if (AudioSource* s = skidSound_.get()) {
    // The worst slip among the wheels on the ground sets the skid sound; with all four in the air
    // it stays 0 and the sound is silent.
    float slip = 0;
    for (auto& w : wheels_) {
      WheelHit hit;
      if (w->getGroundHit(hit))
        slip = std::max({slip, std::abs(hit.sidewaysSlip), std::abs(hit.forwardSlip)});
    }
    // Silent up to a slip of 0.25 and at full volume from 0.65, since 0.4 * 2.5 = 1.
    s->volume = clamp01((slip - 0.25f) * 2.5f);
  }
}

}  // namespace sk

SK_REGISTER_COMPONENT(sk::CarController)
