// The brake lights of a free-roam car: lit while its brakes are pressed, and while it stands
// with a driver holding it (as the race cars' are), dark on a parked car; on a copy of their
// material made for this car, so that a car parked beside it keeps its own.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace sk {
class CarController;
}

namespace game {

class CarBrakeLights : public sk::Component {
 public:
  std::vector<sk::Ref<sk::MeshRenderer>> lights;  // their first material is the lamps'
  sk::Color litEmission{5, 0.05f, 0.02f, 1};      // linear light, may exceed 1

  void onStart() override;
  void onFixedUpdate() override;
  bool lit() const { return lit_; }

  static void describe(sk::ComponentBuilder<CarBrakeLights>& b) {
    b.field("lights", &CarBrakeLights::lights).field("litEmission", &CarBrakeLights::litEmission);
  }

 private:
  bool braking() const;

  sk::CarController* car_ = nullptr;
  std::shared_ptr<sk::Material> lamps_;
  sk::Color darkEmission_{0, 0, 0, 1};  // the material's own
  bool lit_ = false;
};

}  // namespace game
