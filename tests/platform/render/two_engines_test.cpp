// Two engines in one process share nothing of the renderer's settings: each has its own picture
// quality, scene look, immediate draws and shader textures, so that one test (or one engine of a
// tool) cannot leak into the next.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/quality.h"
#include "platform/render/skybox.h"

namespace sk::test {
namespace {

TEST(TwoEngines, ShareNoQualityLookDrawsOrShaderTextures) {
  Engine a, b;
  quality(a).setLevel(5);
  quality(a).setRenderScale(0.5f);
  renderSettings(a).ambientIntensity = 3;
  graphics::drawMesh(a, makeBox(), Vec3(0), identityQuat(), std::make_shared<Material>());
  graphics::setGlobalTexture(a, "_PlanarReflectionsTex1", Texture::solid(255, 0, 0));

  EXPECT_EQ(quality(b).level(), 0);
  EXPECT_EQ(quality(b).renderScale(), 1.0f);
  EXPECT_EQ(renderSettings(b).ambientIntensity, 1.0f);
  EXPECT_EQ(graphics::pendingDraws(b), 0u);
  EXPECT_EQ(graphics::globalTexture(b, "_PlanarReflectionsTex1"), nullptr);
  // And a's are still there.
  EXPECT_EQ(quality(a).level(), 5);
  EXPECT_EQ(graphics::pendingDraws(a), 1u);
  EXPECT_NE(graphics::globalTexture(a, "_PlanarReflectionsTex1"), nullptr);
}

}  // namespace
}  // namespace sk::test
