// The shade of a covered stretch: none in the open, beside the walls or over the roof, eased in
// from the portals, full inside; bad stretches are left out with a line. On both shipped race
// maps the player's car goes dark in the tunnel and comes out into full light again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"
#include "platform/render/mesh_renderer.h"
#include "platform/window/window_device.h"
#include "scenery/tunnelShade.h"
#include "support/log_capture.h"
#include "support/prefs_dir.h"

namespace game::test {
namespace {

struct Place {
  const char* what;
  sk::Vec3 p;
  float lo, hi;  // the shade's range there
};

TEST(TunnelShade, DeepInsideFullInTheOpenNoneEasedBetween) {
  sk::Engine engine;
  sk::GameObject& o = engine.scene().createObject("tunnel");
  auto& t = o.addComponent<tunnelShade>();
  // A straight 80 m along +z, then a bend 40 m along +x; 10 m either side, 7 m high.
  t.stretches = {{{{0, 0, 0}, {0, 0, 80}, {40, 0, 80}}, 10, 7}};
  t.ease = 12;
  const Place places[] = {
      {"well before the portal", {0, 0.5f, -20}, 0, 0},
      {"at the portal", {0, 0.5f, 0}, 0.05f, 0.5f},
      {"a few metres in", {0, 0.5f, 6}, 0.4f, 0.9f},
      {"deep inside", {0, 0.5f, 40}, 1, 1},
      {"in the bend", {5, 0.5f, 78}, 1, 1},
      {"beyond a wall", {12, 0.5f, 40}, 0, 0},
      {"on the roof", {0, 8, 40}, 0, 0},
      {"past the far portal", {60, 0.5f, 80}, 0, 0},
  };
  for (const Place& c : places) {
    float s = t.shadeAt(c.p);
    EXPECT_GE(s, c.lo) << c.what;
    EXPECT_LE(s, c.hi) << c.what;
  }
}

TEST(TunnelShade, AStretchWithoutALineIsLeftOutWithALine) {
  sk::test::LogCapture log;
  sk::Engine engine;
  engine.registerScene("shade", [](sk::Scene& s) {
    auto& t = s.createObject("tunnel").addComponent<tunnelShade>();
    t.stretches = {{{{0, 0, 0}}, 10, 7}, {{{0, 0, 0}, {0, 0, 50}}, 0, 7}};
  });
  ASSERT_TRUE(engine.loadSceneNow("shade"));
  engine.frame(1.0f / 60);
  auto* t = engine.scene().findObjectOfType<tunnelShade>();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->stretches.empty());
  EXPECT_EQ(t->shadeAt({0, 0.5f, 20}), 0);
  EXPECT_EQ(log.count("tunnelShade"), 1);
}

// The player's car body over a race: its light shares when it is deepest in the tunnel and
// after it has left.
class ShippedTunnel : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTunnel, ShadesThePlayersCarInsideOnly) {
  sk::test::PrefsDir prefs;
  sk::AppConfig cfg;
  cfg.headless = true;
  sk::Engine engine;
  engine.setService(&prefs.store);
  sk::installAssetFiles(engine);
  auto device = sk::makeWindowDevice(cfg, engine);
  engine.addModule(device.get());
  ASSERT_TRUE(engine.loadSceneNow(GetParam()));
  auto* t = engine.scene().findObjectOfType<tunnelShade>();
  ASSERT_NE(t, nullptr);
  float minSun = 1, skyThere = 1, lastSun = 0;
  bool inside = false, outAgain = false;
  for (int f = 0; f < 60 * 40 && !outAgain; ++f) {
    engine.frame(1.0f / 60);
    sk::GameObject* car = engine.scene().findWithTag("Player");
    ASSERT_NE(car, nullptr);
    auto* body = car->getComponentInChildren<sk::MeshRenderer>();
    ASSERT_NE(body, nullptr);
    if (f == 10) {
      EXPECT_EQ(body->sunLight, 1) << "in the open on the grid";
    }
    if (body->sunLight < minSun) minSun = body->sunLight, skyThere = body->skyLight;
    inside |= t->shadeAt(car->transform().position()) == 1;
    outAgain = inside && t->shadeAt(car->transform().position()) == 0;
    lastSun = body->sunLight;
  }
  ASSERT_TRUE(inside) << "the autopilot drove through the tunnel";
  EXPECT_FLOAT_EQ(minSun, t->sunInside);
  EXPECT_FLOAT_EQ(skyThere, t->skyInside);
  EXPECT_TRUE(outAgain);
  EXPECT_EQ(lastSun, 1) << "full light again out of the tunnel";
  engine.shutdown();
  engine.removeModule(device.get());
}

INSTANTIATE_TEST_SUITE_P(RaceMaps, ShippedTunnel,
                         ::testing::Values("superMarioMap", "ComunityMap"));

}  // namespace
}  // namespace game::test
