/*
 * Writes the scene's fog and ambient light into the engine's render settings once, when the
 * component is created.
 */
#include "scenery/sceneLook.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/quality.h"
#include "platform/render/skybox.h"

namespace game {

void sceneLook::onCreate() {
  sk::Fog& fog = sk::quality(engine()).fog();
  fog.color = fogColor;
  // An end equal to the start is refused too; the distances already set then stay, while the
  // colour above still applies.
  if (fogStart >= 0 && fogEnd > fogStart) {
    fog.start = fogStart;
    fog.end = fogEnd;
  } else {
    sk::logWarning("sceneLook on '", gameObject().name, "': fog from ", fogStart, " to ", fogEnd,
                   " m is no range; keeping ", fog.start, " to ", fog.end, " m");
  }
  sk::RenderSettings& rs = sk::renderSettings(engine());
  rs.ambientSky = ambientSky;
  rs.ambientEquator = ambientEquator;
  rs.ambientGround = ambientGround;
}

}  // namespace game

SK_REGISTER_COMPONENT(game::sceneLook)
