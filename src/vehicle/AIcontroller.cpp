/*
 * Drives a car along the scene's waypoints. Creation binds the body, wheels and path, and starts a
 * routine that refreshes the steering radius. Each physics step then applies down force, poses the
 * wheel meshes, steers, and runs the engine and gears. Choosing the inputs comes last, so the
 * steering and throttle picked in one step take effect in the next.
 */
#include "vehicle/AIcontroller.h"

#include "platform/core/engine.h"
#include "vehicle/carEffects.h"
#include "vehicle/drivetrain_steps.h"
#include "vehicle/trackWaypoints.h"
#include "vehicle/waypoint_steering.h"

namespace game {

void AIcontroller::describe(sk::ComponentBuilder<AIcontroller>& b) {
  b.field("drive", &AIcontroller::drive)
      .field("test", &AIcontroller::test)
      .field("handBrakeFrictionMultiplier", &AIcontroller::handBrakeFrictionMultiplier)
      .field("maxRPM", &AIcontroller::maxRPM)
      .field("minRPM", &AIcontroller::minRPM)
      .field("gears", &AIcontroller::gears)
      .field("gearChangeSpeed", &AIcontroller::gearChangeSpeed)
      .field("gearNum", &AIcontroller::gearNum)
      .field("enginePower", &AIcontroller::enginePower)
      .field("playPauseSmoke", &AIcontroller::playPauseSmoke)
      .field("KPH", &AIcontroller::KPH)
      .field("engineRPM", &AIcontroller::engineRPM)
      .field("reverse", &AIcontroller::reverse)
      .field("nitrusValue", &AIcontroller::nitrusValue)
      .field("nitrusFlag", &AIcontroller::nitrusFlag)
      .field("totalPower", &AIcontroller::totalPower)
      .field("carPrice", &AIcontroller::carPrice)
      .field("carName", &AIcontroller::carName)
      .field("smoothTime", &AIcontroller::smoothTime)
      .field("horizontal", &AIcontroller::horizontal)
      .field("vertical", &AIcontroller::vertical)
      .field("distanceOffset", &AIcontroller::distanceOffset)
      .field("sterrForce", &AIcontroller::sterrForce)
      .field("acceleration", &AIcontroller::acceleration);
}

// In "awakeScene" nothing is bound, which is why onFixedUpdate repeats this test before touching
// the wheels or body.
void AIcontroller::onCreate() {
  if (engine().activeSceneName() == "awakeScene") return;
  getObjects();
  startRoutine(timedLoop());
}

void AIcontroller::getObjects() {
  CarEffects = gameObject().getComponent<carEffects>();
  rigidbody = gameObject().getComponent<sk::Rigidbody>();
  // Scene-wide by name: every such car binds to the first matching objects of the scene.
  wheelColliders = scene().find("wheelColliders");
  wheelMeshes = scene().find("wheelMeshes");
  for (int i = 0; i < 4; ++i) {
    wheels[i] = &requireWheel(*wheelColliders, i);
    // The mesh children are looked up by the one-digit names "0" to "3", in the same order as the
    // wheels.
    wheelMesh[i] = &requireChild(*wheelMeshes, std::string(1, static_cast<char>('0' + i)));
  }
  sk::GameObject* path = scene().findWithTag("path");
  waypoints = path ? path->getComponent<trackWaypoints>() : nullptr;
  // Gives AIDrive a target to steer towards even before a node has been found.
  currentWaypoint = &gameObject();
  // Applies to untagged cars too, since the "AI" tag is tested only in AIDrive, which uses the
  // path without a check.
  if (!waypoints) throw sk::MissingReference("no trackWaypoints on an object tagged \"path\"");
  centerOfMass = scene().find("mass");
  rigidbody->setCenterOfMass(centerOfMass->transform().localPosition());
}

sk::Routine AIcontroller::timedLoop() {
  co_await sk::waitSeconds(0.7);
  for (;;) {
    // The radius grows with speed: 6 at a standstill, 11 at 100 km/h.
    radius = KPH / 20 + 6;
    co_await sk::waitSeconds(0.7);
  }
}

void AIcontroller::onFixedUpdate() {
  if (engine().activeSceneName() == "awakeScene") return;
  lastValue = engineRPM;
  addDownForce(*rigidbody, transform(), DownForceValue);
  poseWheelMeshes(engine(), wheels, wheelMesh);
  steerFrontWheels(wheels, horizontal, radius);
  calculateEnginePower();
  AIDrive();
}

// True only with all four wheels in contact; a single lifted wheel makes it false.
bool AIcontroller::isGrounded() {
  for (auto& w : wheels)
    if (!w->isGrounded()) return false;
  return true;
}

void AIcontroller::calculateEnginePower() {
  rigidbody->drag = vertical != 0 ? 0.005f : 0.1f;
  totalPower = enginePower.evaluate(engineRPM) * 3.6f * vertical;
  // The limiter flag here is still the one from the previous step. Above maxRPM, or while limited,
  // the ratio is 0 and the gear list is not read.
  float ratio = (engineRPM >= maxRPM || flag) ? 0.0f : elementAt(gears, gearNum, "gears");
  EngineSpeed e = engineSpeedStep(engineRPM, flag, lastValue, maxRPM, wheelsRPM, ratio, smoothTime,
                                  time().deltaTime);
  engineRPM = e.rpm;
  flag = e.limiter;
  test = e.falling;
  brakPower = brakeFor(vertical, KPH);
  applyDrive(wheels, drive, totalPower, brakPower);
  // Converts m/s to km/h, so 10 m/s gives 36. The brake above used the previous step's speed,
  // while the gear choice below gets this fresh one.
  KPH = glm::length(rigidbody->velocity()) * 3.6f;
  gearNum = shiftedGear(gearNum, engineRPM, maxRPM, minRPM, reverse, KPH, gears, gearChangeSpeed,
                        isGrounded());
}

void AIcontroller::AIDrive() {
  if (gameObject().tag != "AI") return;
  NearestNode n = waypoints->nearestNode(transform().position(), distanceOffset);
  // A negative index means no node was found, and the former target is kept.
  if (n.index >= 0) currentWaypoint = n.target;
  horizontal = steerTowards(transform(), currentWaypoint->transform().position(), sterrForce);
  vertical = acceleration;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::AIcontroller)
