// Keeps the cube-map reflection probe of its object up to date: asks it to render again 60
// times a second of game time (the probe itself spreads the faces over frames).
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace sk {
class ReflectionProbe;
}

namespace game {

class RefreshProbe : public sk::Component {
 public:
  void onStart() override;
  void UpdateProbe();

  static void describe(sk::ComponentBuilder<RefreshProbe>& b) {
    b.op("UpdateProbe", &RefreshProbe::UpdateProbe);
  }

 private:
  sk::Ref<sk::ReflectionProbe> probe;
};

}  // namespace game
