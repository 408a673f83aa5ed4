/*
 * Finds the reflection probe on its own object at start and schedules a repeating render request.
 * Without a probe it logs a warning and schedules nothing.
 */
#include "effects/RefreshProbe.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/reflection_probe.h"

namespace game {

void RefreshProbe::onStart() {
  probe = gameObject().getComponent<sk::ReflectionProbe>();
  if (!probe) {
    sk::logWarning("RefreshProbe on '", gameObject().name, "': no ReflectionProbe beside it");
    return;
  }
  invokeRepeating("UpdateProbe", 0, 0.016666668f);
}

void RefreshProbe::UpdateProbe() {
  probe->RenderProbe();
}

}  // namespace game

SK_REGISTER_COMPONENT(game::RefreshProbe)
