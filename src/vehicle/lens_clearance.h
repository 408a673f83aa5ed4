// The other cars left out of the chase camera's picture while they pass its lens: a car whose
// body comes within keepClear of the lens is not drawn at all, wheels included, so it never
// fills the bottom of the screen as it comes past the player.
#pragma once

#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace game {

class LensClearance {
 public:
  void start(sk::Scene& scene, sk::Camera& cam, float keepClear);
  void update(const sk::Camera& cam, float dt);

 private:
  struct Car {
    sk::Ref<sk::GameObject> root;
    std::vector<sk::Ref<sk::MeshRenderer>> parts;
    bool hidden = false;
  };
  void takeParts(Car& car) const;
  void mark(Car& car, bool hidden) const;

  std::vector<Car> cars_;
  float keepClear_ = 0;      // m from the lens to the body
  float halfLength_ = 2.6f;  // m from a car's origin to its farthest part
  float refreshIn_ = 0;      // s until the parts are looked up again (wheel copies come later)
};

}  // namespace game
