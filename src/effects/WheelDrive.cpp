/*
 * Collects the wheel colliders under the object at start, then writes input to them each frame.
 * The sign of a wheel's local z decides whether it steers, brakes or is driven, so the placement
 * of the wheels sets their roles.
 */
#include "effects/WheelDrive.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace game {

void WheelDrive::onStart() {
  m_Wheels.clear();
  for (sk::WheelCollider* w : gameObject().getComponentsInChildren<sk::WheelCollider>()) {
    m_Wheels.emplace_back(w);
    if (sk::GameObject* shape = wheelShape.get()) {
      sk::GameObject& copy = scene().instantiate(*shape);
      // onUpdate takes child 0 of the wheel as the visual, so the wheel should have no child
      // before this copy.
      copy.transform().setParent(&w->transform(), true);
      // The template may be kept hidden in the scene; its copies show.
      copy.setActive(true);
    }
  }
}

void WheelDrive::onUpdate() {
  if (m_Wheels.empty()) return;
  m_Wheels.front()->configureVehicleSubsteps(criticalSpeed, stepsBelow, stepsAbove);
  sk::Input* in = engine().service<sk::Input>();
  float angle = in ? maxAngle * in->getAxis("Horizontal") : 0;
  float torque = in ? maxTorque * in->getAxis("Vertical") : 0;
  float handBrake = in && in->getKey(sk::Key::X) ? brakeTorque : 0;
  for (const sk::Ref<sk::WheelCollider>& ref : m_Wheels) {
    sk::WheelCollider& w = *ref;
    float z = w.transform().localPosition().z;
    if (z > 0) w.steerAngle = angle;
    if (z < 0) w.brakeTorque = handBrake;
    if (z < 0 && driveType != DriveType::FrontWheelDrive) w.motorTorque = torque;
    // A wheel at exactly z = 0 is driven like a front wheel, but neither steers nor brakes.
    if (z >= 0 && driveType != DriveType::RearWheelDrive) w.motorTorque = torque;
    if (!wheelShape) continue;
    sk::Transform* visual = w.transform().child(0);
    if (!visual) continue;
    sk::Vec3 p;
    sk::Quat q;
    w.getWorldPose(p, q);
    const std::string& n = w.gameObject().name;
    // Multiplied from the right, the half turn is about the wheel's own up axis, after steering
    // and roll.
    if (n == "a0l" || n == "a1l" || n == "a2l") q = q * sk::angleAxis(180, sk::Vec3(0, 1, 0));
    visual->setPosition(p);
    visual->setRotation(q);
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::WheelDrive)
