/*
 * Hides whole cars near the camera by flagging their renderers. start collects the cars tagged
 * "AI" once, and update then compares each car's distance with the limit, so start must run first.
 */
#include "vehicle/lens_clearance.h"

#include <algorithm>

#include "platform/core/scene.h"

namespace game {

void LensClearance::start(sk::Scene& scene, sk::Camera& cam, float keepClear) {
  // Zero or less turns the feature off, and update then returns at once.
  keepClear_ = std::max(keepClear, 0.0f);
  // Every part of a hidden car lies within this of the lens.
  cam.clearRadius = keepClear_ > 0 ? keepClear_ + 2 * halfLength_ : 0;
  cars_.clear();
  for (sk::GameObject* o : scene.findGameObjectsWithTag("AI")) {
    Car c;
    c.root = o;
    takeParts(c);
    cars_.push_back(std::move(c));
  }
}

void LensClearance::takeParts(Car& car) const {
  car.parts.clear();
  if (sk::GameObject* root = car.root.get())
    for (sk::MeshRenderer* r : root->getComponentsInChildren<sk::MeshRenderer>(true))
      car.parts.emplace_back(r);
  // Reapplies the current state so that newly found parts match the rest of the car.
  mark(car, car.hidden);
}

void LensClearance::mark(Car& car, bool hidden) const {
  car.hidden = hidden;
  for (auto& p : car.parts)
    if (sk::MeshRenderer* r = p.get()) r->clearOfCamera = hidden;
}

void LensClearance::update(const sk::Camera& cam, float dt) {
  if (!(keepClear_ > 0)) return;
  refreshIn_ -= dt;
  const bool refresh = refreshIn_ <= 0;
  if (refresh) refreshIn_ = 0.5f;
  const sk::Vec3 lens = cam.transform().position();
  for (Car& c : cars_) {
    const sk::GameObject* root = c.root.get();
    if (!root) continue;
    if (refresh) takeParts(c);
    // Measured from the car's origin, hence the added half length: a clearance of 3 m hides it
    // within 5.6 m.
    const bool near = glm::length(root->transform().position() - lens) < keepClear_ + halfLength_;
    if (near != c.hidden) mark(c, near);
  }
}

}  // namespace game
