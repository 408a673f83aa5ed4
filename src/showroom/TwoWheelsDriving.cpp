/*
 * Turns key and on-screen button input into torques on the free-roam car's rigid body. Startup
 * resolves the key names and starts a routine that hooks up the buttons and then waits before
 * finding the car. The tilt button just sets flags that onUpdate acts on each frame, while the
 * turn buttons apply their torque directly from the press.
 */
#include "showroom/TwoWheelsDriving.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/event_trigger.h"
#include "showroom/CarSelectionSystem.h"
#include "showroom/current_car.h"

namespace game {

void TwoWheelsDriving::describe(sk::ComponentBuilder<TwoWheelsDriving>& b) {
  b.field("carController", &TwoWheelsDriving::carController)
      .field("twoWheelsDrivingKey", &TwoWheelsDriving::twoWheelsDrivingKey)
      .field("rotateLeftKey", &TwoWheelsDriving::rotateLeftKey)
      .field("rotateRightKey", &TwoWheelsDriving::rotateRightKey)
      .field("tiltForce", &TwoWheelsDriving::tiltForce)
      .field("balanceForce", &TwoWheelsDriving::balanceForce)
      .field("rotationForce", &TwoWheelsDriving::rotationForce)
      .field("twoWheelsDrivingButton", &TwoWheelsDriving::twoWheelsDrivingButton)
      .field("rotateLeftButton", &TwoWheelsDriving::rotateLeftButton)
      .field("rotateRightButton", &TwoWheelsDriving::rotateRightButton);
}

namespace {

sk::Key keyOf(const std::string& name, const char* field) {
  sk::Key k = sk::keyFromName(name);
  if (k == sk::Key::None) sk::logWarning("TwoWheelsDriving: unknown key '", name, "' in ", field);
  return k;
}

// Gives null when no button is assigned, so each on-screen button is optional.
sk::EventTrigger* triggerOn(const sk::Ref<sk::GameObject>& button) {
  sk::GameObject* obj = button.get();
  return obj ? &obj->addComponent<sk::EventTrigger>() : nullptr;
}

}  // namespace

void TwoWheelsDriving::onStart() {
  tipKey_ = keyOf(twoWheelsDrivingKey, "twoWheelsDrivingKey");
  leftKey_ = keyOf(rotateLeftKey, "rotateLeftKey");
  rightKey_ = keyOf(rotateRightKey, "rotateRightKey");
  startRoutine(startUp());
}

sk::Routine TwoWheelsDriving::startUp() {
  // The buttons are hooked up before the wait, so presses in the first two seconds are already
  // noticed; the car lookup alone is delayed.
  if (sk::EventTrigger* t = triggerOn(twoWheelsDrivingButton)) {
    t->add(sk::EventTriggerType::PointerDown, [this] { twoWheelsDrivingActive = true; });
    t->add(sk::EventTriggerType::PointerUp, [this] {
      twoWheelsDrivingActive = false;
      torqueApplied = false;
    });
  }
  if (sk::EventTrigger* t = triggerOn(rotateLeftButton))
    t->add(sk::EventTriggerType::PointerDown, [this] { buttonTurn(-rotationForce); });
  if (sk::EventTrigger* t = triggerOn(rotateRightButton))
    t->add(sk::EventTriggerType::PointerDown, [this] { buttonTurn(rotationForce); });
  co_await sk::waitSeconds(2);
  if (sk::GameObject* car = scene().findWithTag(kSelectedCarTag))
    carController = car->getComponent<sk::CarController>();
}

sk::Rigidbody* TwoWheelsDriving::body() const {
  sk::CarController* c = carController.get();
  return c ? c->gameObject().getComponent<sk::Rigidbody>() : nullptr;
}

void TwoWheelsDriving::buttonTurn(float yaw) {
  sk::CarController* c = currentCar(carController, scene());
  // Turning needs the car off the ground. Each press gives one torque, whereas a held key adds one
  // every frame.
  if (!c || c->isGrounded) return;
  if (sk::Rigidbody* rb = body()) rb->addRelativeTorque(sk::Vec3(0, yaw, 0));
}

void TwoWheelsDriving::onUpdate() {
  sk::CarController* c = currentCar(carController, scene());
  sk::Input* in = engine().service<sk::Input>();
  if (!c || !in) return;
  sk::Rigidbody* rb = body();
  if (!rb) return;
  // A key press counts for one frame, but the button flag lasts as long as the hold, so
  // torqueApplied stops a repeat until PointerUp clears it. A button held without throttle tips
  // the car once throttle is given.
  if (c->throttleInput > 0 &&
      (in->getKeyDown(tipKey_) || (twoWheelsDrivingActive && !torqueApplied))) {
    rb->addRelativeTorque(sk::Vec3(0, 0, tiltForce));
    torqueApplied = true;
    ++tips_;
  }
  // This also runs in the frame of the tip, so with the default values the net roll torque there
  // is 1000 - 500 = 500 N m. Balancing does not need throttle.
  if (in->getKey(tipKey_) || twoWheelsDrivingActive) {
    rb->addRelativeTorque(sk::Vec3(0, 0, -balanceForce));
    balanced_ += engine().time().frameDeltaTime;
  }
  if (c->isGrounded) return;
  if (in->getKey(leftKey_)) {
    rb->addRelativeTorque(sk::Vec3(0, rotationForce, 0));
  } else if (in->getKey(rightKey_)) {
    rb->addRelativeTorque(sk::Vec3(0, -rotationForce, 0));
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::TwoWheelsDriving)
