/*
 * Each update looks for a car if none is held, works out a point behind and above it from its
 * level heading, moves part of the way there and then aims at the car. Finding a new car clears
 * placed_, so the first move to it is a jump, unless stayUntilMoved asks for a glide.
 */
#include "showroom/FreeRoamCamera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/vehiclekit/car_controller.h"
#include "showroom/CarSelectionSystem.h"

namespace game {

void FreeRoamCamera::onUpdate() {
  if (!car_) {
    car_ = scene().findWithTag(kSelectedCarTag);
    if (!car_)
      if (auto* c = scene().findObjectOfType<sk::CarController>()) car_ = &c->gameObject();
    placed_ = false;
    if (car_) seenAt_ = car_->transform().position();
  }
  sk::GameObject* car = car_.get();
  if (!car) return;
  const sk::Transform& t = car->transform();
  if (stayUntilMoved && !moved_) {
    moved_ = glm::length(t.position() - seenAt_) > 4;
    if (!moved_) return;
    placed_ = true;  // glide from the stand's view
  }
  sk::Vec3 f = t.forward();
  // Height is dropped so that a pitching car does not swing the camera up or down.
  sk::Vec3 flat(f.x, 0, f.z);
  // Nose straight up or down: keep the side the camera is already on.
  if (glm::length(flat) < 0.2f) flat = t.position() - transform().position();
  flat.y = 0;
  if (glm::length(flat) < 1e-3f) flat = sk::Vec3(0, 0, 1);
  flat = glm::normalize(flat);
  const sk::Vec3 want = t.position() - flat * distance + sk::Vec3(0, height, 0);
  // Exponential easing keeps the pace independent of frame rate: at 4.5 per second and a 0.02 s
  // frame, k is 1 - exp(-0.09), about 0.086 of the gap.
  const float k = placed_ ? 1 - std::exp(-followRate * time().deltaTime) : 1;
  transform().setPosition(transform().position() + (want - transform().position()) * k);
  transform().lookAt(t.position() + sk::Vec3(0, lookHeight, 0));
  placed_ = true;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::FreeRoamCamera)
