#include "settings/Lowest_Quality_At_Start.h"

#include "platform/render/quality.h"

namespace game {

void Lowest_Quality_At_Start::onEnable() {
  sk::Quality& q = sk::quality(engine());
  // Each maximum applies to the level current when it is set.
  q.setLevel(2, true);
  q.setMaximumLODLevel(0);
  q.setLevel(1, true);
  q.setMaximumLODLevel(1);
  q.setLevel(0, true);
  q.setMaximumLODLevel(2);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::Lowest_Quality_At_Start)
