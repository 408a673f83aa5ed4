/*
 * Registers the sky component with its one material field, and supplies the engine's look settings
 * and the built-in gradient sky.
 */
#include "platform/render/skybox.h"

#include "platform/core/engine.h"

namespace sk {

void Skybox::describe(ComponentBuilder<Skybox>& b) {
  b.field("material", &Skybox::material);
}

RenderSettings& renderSettings(Engine& engine) {
  return engine.owned<RenderSettings>();
}

std::shared_ptr<Material> defaultSkyMaterial() {
  // Built on the first call and shared by every later one, so a caller that wants to alter it
  // needs a copy.
  static std::shared_ptr<Material> m = [] {
    auto s = std::make_shared<Material>("Skybox/Gradient");
    s->name = "DefaultSky";
    s->setColor("_SkyColor", Color(0.22f, 0.42f, 0.78f, 1));
    s->setColor("_HorizonColor", Color(0.72f, 0.80f, 0.90f, 1));
    s->setColor("_GroundColor", Color(0.30f, 0.29f, 0.28f, 1));
    s->setFloat("_Exponent", 0.55f);
    s->setFloat("_SunSize", 0.04f);
    return s;
  }();
  return m;
}

SK_REGISTER_COMPONENT(Skybox)

}  // namespace sk
