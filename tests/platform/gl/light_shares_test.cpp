// A renderer's shares of the sun's and the sky's light (a car in a tunnel) darken its draws at
// every quality level and only its own: a draw after it, of the same mesh and material (an
// instancing run), takes the full light again, and its emission keeps shining.
#include "platform/render/quality.h"
#include "support/render_fixture.h"

namespace sk::test {
namespace {

using LightShares = RenderFixture;

TEST_F(LightShares, DarkenTheirOwnDrawsAtEveryLevel) {
  std::shared_ptr<Material> glow;
  start([&](Scene& s) {
    auto paint = litMaterial({0.8f, 0.8f, 0.8f, 1});
    paint->enableInstancing = true;
    auto box = makeBox(Vec3(0.9f));
    for (int k = 0; k < 3; ++k) {
      auto& o = addMesh(s, box, paint, Vec3(-1.6f + 1.6f * k, 0.6f, 6), "box" + std::to_string(k));
      if (k == 1) {
        auto* r = o.getComponent<MeshRenderer>();
        r->sunLight = 0;
        r->skyLight = 0.3f;
      }
    }
    glow = litMaterial({0.1f, 0.1f, 0.1f, 1});
    glow->setColor("_EmissionColor", Color(0, 1.5f, 0, 1));
    auto* lamp = addMesh(s, box, glow, Vec3(0, -0.9f, 6), "lamp").getComponent<MeshRenderer>();
    lamp->sunLight = lamp->skyLight = 0;
  });
  auto at = [](Vec3 world) {  // the camera looks along +z from the origin, 60 degrees high
    float f = 1 / std::tan(glm::radians(30.0f)) / world.z;
    return std::pair<int, int>(static_cast<int>(kW / 2 + world.x * f * kH / 2),
                               static_cast<int>(kH / 2 - world.y * f * kH / 2));
  };
  auto [lx, ly] = at({-1.6f, 0.6f, 5.5f});
  auto [mx, my] = at({0, 0.6f, 5.5f});
  auto [rx, ry] = at({1.6f, 0.6f, 5.5f});
  auto [gx, gy] = at({0, -0.9f, 5.5f});
  for (int level : {0, 2, 5}) {
    quality(engine).setLevel(level);
    frame();
    ScreenImage img = frame();
    int left = luminance(img.at(lx, ly)), shaded = luminance(img.at(mx, my));
    int right = luminance(img.at(rx, ry));
    EXPECT_GT(left, 60) << "level " << level;
    EXPECT_LT(shaded, left / 2) << "level " << level;
    EXPECT_NEAR(right, left, 12) << "level " << level << ": the next draw in full light again";
    EXPECT_GT(img.at(gx, gy)[1], 120) << "level " << level << ": emission is not shaded";
  }
}

}  // namespace
}  // namespace sk::test
