// Nothing falls through the world for ever: a body that drops below the world's floor (over an
// edge, through a gap) is put back where it last went level, upright with its heading kept and
// at rest, as the races put their cars back on the road.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"

namespace game {

class FallRecovery : public sk::Component {
 public:
  float fallHeight = -15;   // m: a body below this world height has fallen
  float levelSpeed = 1.0f;  // m/s up or down: slower than this it is on level ground, a place
  float lift = 0.5f;        // m above its last place that a body is set down from

  void onFixedUpdate() override;

  // How many times bodies were put back.
  int recoveries() const { return recoveries_; }

  static void describe(sk::ComponentBuilder<FallRecovery>& b);

 private:
  struct Watch {
    sk::Ref<sk::Rigidbody> body;
    sk::Vec3 place{0};
    float heading = 0;  // degrees
  };
  Watch& watchOf(sk::Rigidbody& body);
  void putBack(sk::Rigidbody& body, const Watch& w);

  std::vector<Watch> watches_;
  int recoveries_ = 0;
};

}  // namespace game
