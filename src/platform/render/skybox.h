// The sky a camera clears to. On a camera's object its material replaces the scene's sky; the
// material's shader is "Skybox/Gradient" (colours "_SkyColor", "_HorizonColor", "_GroundColor",
// floats "_Exponent", "_SunSize"). The scene's sky (renderSettings) also lights the scene.
#pragma once

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"

namespace sk {

class Engine;

class Skybox : public Component {
 public:
  static constexpr const char* kTypeName = "Skybox";
  AssetRef<Material> material;
  static void describe(ComponentBuilder<Skybox>& b);
};

// The scene's look: its sky material and the sky light (ambient) that it sends.
struct RenderSettings {
  std::shared_ptr<Material> skybox;  // nullptr: the built-in gradient sky
  Color ambientSky{0.55f, 0.65f, 0.80f, 1};
  Color ambientEquator{0.45f, 0.47f, 0.50f, 1};
  Color ambientGround{0.22f, 0.20f, 0.18f, 1};
  float ambientIntensity = 1;
  float reflectionIntensity = 1;
};
// The engine's scene look (the scene's sceneLook sets it as it starts).
RenderSettings& renderSettings(Engine& engine);

// The built-in sky material (a clear day).
std::shared_ptr<Material> defaultSkyMaterial();

}  // namespace sk
