/*
 * Lists each light in its scene's RenderWorld while it is enabled, and picks the brightest of them
 * as the sun.
 */
#include "platform/render/light.h"

#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace sk {

void Light::onEnable() {
  scene().system<RenderWorld>().lights.add(this);
}
void Light::onDisable() {
  // The lookup may find no RenderWorld, in which case there is no list to leave.
  if (auto* w = scene().findSystem<RenderWorld>()) w->lights.remove(this);
}

Light* Light::sun(Scene& s) {
  auto* w = s.findSystem<RenderWorld>();
  if (!w) return nullptr;
  Light* best = nullptr;
  // The comparison is strict, so of two lights at 1.2 the one earlier in the list stays the sun.
  for (Light* l : w->lights.items)
    if (l->isActiveAndEnabled() && (!best || l->intensity > best->intensity)) best = l;
  return best;
}

void Light::describe(ComponentBuilder<Light>& b) {
  b.field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("shadows", &Light::shadows)
      .field("shadowStrength", &Light::shadowStrength)
      .field("shadowBias", &Light::shadowBias);
}

SK_REGISTER_COMPONENT(Light)

}  // namespace sk
