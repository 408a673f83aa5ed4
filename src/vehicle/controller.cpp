/*
 * Turns the inputs held by inputManager into motion, one step per frame. onCreate finds the car's
 * parts, then onUpdate copies the inputs, steers, and runs the drive chain: wheel speed, engine
 * speed, torque, road speed, gear. Each stage reads what the one before it stored in the fields,
 * so the order matters. A slow routine widens the turning circle with speed. Cars tagged "AI"
 * leave the frame before the grip and nitrous steps, so those two act on the other cars only.
 */
#include "vehicle/controller.h"

#include <cmath>

#include "platform/core/engine.h"
#include "vehicle/carEffects.h"
#include "vehicle/drivetrain_steps.h"
#include "vehicle/inputManager.h"
#include "vehicle/smoothing.h"

namespace game {

// The op entry makes activateNitrus callable by name, the way notifyGearChange reaches the race
// manager's changeGear.
void controller::describe(sk::ComponentBuilder<controller>& b) {
  b.field("drive", &controller::drive)
      .field("test", &controller::test)
      .field("handBrakeFrictionMultiplier", &controller::handBrakeFrictionMultiplier)
      .field("maxRPM", &controller::maxRPM)
      .field("minRPM", &controller::minRPM)
      .field("gears", &controller::gears)
      .field("gearChangeSpeed", &controller::gearChangeSpeed)
      .field("enginePower", &controller::enginePower)
      .field("gearNum", &controller::gearNum)
      .field("playPauseSmoke", &controller::playPauseSmoke)
      .field("hasFinished", &controller::hasFinished)
      .field("KPH", &controller::KPH)
      .field("engineRPM", &controller::engineRPM)
      .field("reverse", &controller::reverse)
      .field("nitrusValue", &controller::nitrusValue)
      .field("nitrusFlag", &controller::nitrusFlag)
      .field("carPrice", &controller::carPrice)
      .field("carName", &controller::carName)
      .op("activateNitrus", &controller::activateNitrus);
}

bool controller::isAI() const {
  return gameObject().tag == "AI";
}

// In "awakeScene" no part is looked up and no routine starts; onUpdate makes the same test because
// its references would be unset there.
void controller::onCreate() {
  if (engine().activeSceneName() == "awakeScene") return;
  getObjects();
  startRoutine(timedLoop());
}

void controller::getObjects() {
  IM = gameObject().getComponent<inputManager>();
  manager = findRaceManager(scene());
  CarEffects = gameObject().getComponent<carEffects>();
  rigidbody = gameObject().getComponent<sk::Rigidbody>();
  // A missing part is a fault of the template: the finding stops where it meets it.
  wheelColliders = &requireChild(gameObject(), "wheelColliders");
  wheelMeshes = &requireChild(gameObject(), "wheelMeshes");
  // Index order is a rule here: 0 and 1 are the steered front wheels, 2 and 3 the rear ones, and
  // wheelMesh[i] must match wheels[i].
  for (int i = 0; i < 4; ++i) wheels[i] = &requireWheel(*wheelColliders, i);
  for (int i = 0; i < 4; ++i)
    wheelMesh[i] = &requireChild(*wheelMeshes, std::string(1, static_cast<char>('0' + i)));
  centerOfMass = &requireChild(gameObject(), "mass");
  rigidbody->setCenterOfMass(centerOfMass->transform().localPosition());
}

sk::Routine controller::timedLoop() {
  co_await sk::waitSeconds(0.7);
  for (;;) {
    // Widens the turn with speed: 6 m at rest, 12 m at 120 km/h. KPH is a magnitude, so the radius
    // stays well above the half track that ackermannAngles subtracts from it.
    radius = KPH / 20 + 6;
    co_await sk::waitSeconds(0.7);
  }
}

void controller::onUpdate() {
  if (engine().activeSceneName() == "awakeScene") return;
  horizontal = IM->horizontal;
  vertical = IM->vertical;
  // Must be saved before calculateEnginePower overwrites engineRPM; the limiter compares against
  // it to tell whether the speed is falling.
  lastValue = engineRPM;
  addDownForce();
  animateWheels();
  steerVehicle();
  calculateEnginePower();
  if (isAI()) return;
  adjustTraction();
  activateNitrus();
}

void controller::addDownForce() {
  game::addDownForce(*rigidbody, transform(), DownForceValue);
}

void controller::animateWheels() {
  poseWheelMeshes(engine(), wheels, wheelMesh);
}

void controller::steerVehicle() {
  steerFrontWheels(wheels, horizontal, radius);
}

void controller::calculateEnginePower() {
  // Comes first because the engine speed step below needs this frame's wheel average.
  wheelRPM();
  rigidbody->drag = vertical != 0 ? 0.005f : 0.1f;
  // Read at the engine speed of the previous step; a negative vertical makes the torque push
  // backwards.
  totalPower = enginePower.evaluate(engineRPM) * 3.6f * vertical;
  // The gear ratio is read only below the limiter, where it sets the engine speed's target.
  float ratio = (engineRPM >= maxRPM || flag) ? 0.0f : elementAt(gears, gearNum, "gears");
  EngineSpeed e = engineSpeedStep(engineRPM, flag, lastValue, maxRPM, wheelsRPM, ratio, smoothTime,
                                  time().deltaTime);
  engineRPM = e.rpm;
  flag = e.limiter;
  test = e.falling;
  moveVehicle();
  shifter();
}

// The reverse flag flips only on a strict change of sign, so an average of exactly zero keeps the
// last state and sends no notice.
void controller::wheelRPM() {
  float sum = 0;
  for (int i = 0; i < 4; ++i) sum += wheels[i]->rpm();
  wheelsRPM = sum * 0.25f;
  if (wheelsRPM < 0 && !reverse) {
    reverse = true;
  } else if (wheelsRPM > 0 && reverse) {
    reverse = false;
  } else {
    return;
  }
  if (!isAI()) notifyGearChange();
}

void controller::moveVehicle() {
  // The brake rule sees the speed of the previous frame, since KPH is refreshed last; shifter then
  // gets the new value.
  brakPower = brakeFor(vertical, KPH);
  applyDrive(wheels, drive, totalPower, brakPower);
  KPH = glm::length(rigidbody->velocity()) * 3.6f;
}

// One airborne wheel is enough to return false, which holds the current gear in shifter.
bool controller::isGrounded() {
  for (auto& w : wheels)
    if (!w->isGrounded()) return false;
  return true;
}

void controller::shifter() {
  int next = shiftedGear(gearNum, engineRPM, maxRPM, minRPM, reverse, KPH, gears, gearChangeSpeed,
                         isGrounded());
  if (next == gearNum) return;
  gearNum = next;
  if (!isAI()) notifyGearChange();
}

void controller::notifyGearChange() {
  // A scene without a race manager simply has nobody to tell.
  if (sk::Component* m = manager.get()) sk::invokeOperation(*m, "changeGear");
}

void controller::adjustTraction() {
  float dt = time().deltaTime;
  if (IM->handbrake) {
    sidewaysFriction = wheels[0]->sidewaysFriction;
    forwardFriction = wheels[0]->forwardFriction;
    // The smoothing time scales with dt, so dt cancels out and a step closes about 71% of the gap
    // at ordinary frame times. From 1.1 towards 0.4 (drift 0.2, multiplier 2) it gives about 0.6.
    float g = smoothStep(forwardFriction.asymptoteValue, driftFactor * handBrakeFrictionMultiplier,
                         0.7f * dt, dt);
    setGrip(forwardFriction, g);
    setGrip(sidewaysFriction, g);
    for (int i = 0; i < 4; ++i) {
      wheels[i]->sidewaysFriction = sidewaysFriction;
      wheels[i]->forwardFriction = forwardFriction;
    }
    // The front pair is overwritten with 1.1 so that it keeps its hold while only the rear wheels
    // slide at g. The curves were copied from wheel 0, so their other values are shared by all
    // four.
    setGrip(forwardFriction, 1.1f);
    setGrip(sidewaysFriction, 1.1f);
    for (int i = 0; i < 2; ++i) {
      wheels[i]->sidewaysFriction = sidewaysFriction;
      wheels[i]->forwardFriction = forwardFriction;
    }
    // A push along the car's nose that grows with speed: 2500 at 100 km/h.
    rigidbody->addForce(transform().forward() * (KPH / 400) * 10000.0f);
  } else {
    forwardFriction = wheels[0]->forwardFriction;
    sidewaysFriction = wheels[0]->sidewaysFriction;
    // Without the handbrake grip rises with speed: with a multiplier of 2 it is 1 at rest and 2 at
    // 150 km/h.
    float g = KPH * handBrakeFrictionMultiplier / 300 + 1;
    setGrip(forwardFriction, g);
    setGrip(sidewaysFriction, g);
    for (int i = 0; i < 4; ++i) {
      wheels[i]->forwardFriction = forwardFriction;
      wheels[i]->sidewaysFriction = sidewaysFriction;
    }
  }
  for (int i = 2; i < 4; ++i) {
    sk::WheelHit hit;
    wheels[i]->getGroundHit(hit);  // an airborne wheel reports no slip
    playPauseSmoke = hit.sidewaysSlip >= 0.3f || hit.sidewaysSlip <= -0.3f ||
                     hit.forwardSlip >= 0.3f || hit.forwardSlip <= -0.3f;
    // Steering weights the slip: with horizontal at 0.5, a slip of -0.4 gives 0.2 and one of 0.4
    // gives 0.6. Zero slip leaves the old factor, which the next handbrake frame uses as its
    // target.
    if (hit.sidewaysSlip < 0)
      driftFactor = (1 - IM->horizontal) * std::abs(hit.sidewaysSlip);
    else if (hit.sidewaysSlip > 0)
      driftFactor = (1 + IM->horizontal) * std::abs(hit.sidewaysSlip);
  }
}

// Each call moves the reserve by one frame's time. Above 10 it drains even with the key up, so it
// settles around 10.
void controller::activateNitrus() {
  float dt = time().deltaTime;
  float n = nitrusValue;
  if (!IM->boosting && n <= 10) {
    n += 0.5f * dt;
  } else if (n <= 0) {
    // an empty reserve stays empty while the key is held
  } else {
    n -= dt;
  }
  nitrusValue = n;
  // Tests the reserve after this frame's drain, so the frame that empties it already gives no push
  // and stops the emitter.
  if (IM->boosting && n > 0) {
    CarEffects->startNitrusEmitter();
    rigidbody->addForce(transform().forward() * 5000.0f);
  } else {
    CarEffects->stopNitrusEmitter();
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::controller)
