// The driving scenes without a race close their world: a car sent flat out at the edge stops at
// it, and a car below the world (through a gap, over a wall) is put back where it last went
// level, upright and at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/io/asset_files.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehiclekit/car_controller.h"
#include "support/prefs_dir.h"

namespace game::test {
namespace {

struct Edge {
  const char* scene;
  sk::Vec3 nearEdge;  // a point on the ground a little inside an edge
  sk::Vec3 out;       // the way out across that edge
  float edge;         // where the world ends along `out`
};

class WorldEdgeTest : public ::testing::TestWithParam<Edge> {
 protected:
  sk::test::PrefsDir prefs;
  sk::Engine engine;

  void SetUp() override {
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
  }
  void TearDown() override { engine.shutdown(); }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / sk::Time::kFixedStep); ++i)
      engine.frame(sk::Time::kFixedStep);
  }
  sk::Rigidbody& car() {
    sk::GameObject* o = engine.scene().findWithTag("SelectedCar");
    if (!o)
      if (auto* c = engine.scene().findObjectOfType<sk::CarController>()) o = &c->gameObject();
    if (!o) throw std::runtime_error("no car");
    return *o->getComponent<sk::Rigidbody>();
  }
  sk::Vec3 where() { return car().gameObject().transform().position(); }
};

TEST_P(WorldEdgeTest, ACarStopsAtTheEdgeAndOneBelowTheWorldIsPutBack) {
  const Edge& e = GetParam();
  ASSERT_TRUE(engine.loadSceneNow(e.scene));
  seconds(3);  // the car is there and has settled
  // Flat out at the edge, as if driven: it never gets past.
  car().gameObject().transform().setPositionAndRotation(
      e.nearEdge + sk::Vec3(0, 10, 0), sk::lookRotation(sk::Vec3(e.out.x, 0, e.out.z)));
  car().setVelocity(sk::Vec3(0));
  seconds(3);  // down on the ground there
  for (int i = 0; i < 300; ++i) {
    car().setVelocity(e.out * 30.0f + sk::Vec3(0, car().velocity().y, 0));
    seconds(sk::Time::kFixedStep);
  }
  // Pressed into the wall (4 m thick) at 30 m/s every step, then let go: it stays inside.
  EXPECT_LT(glm::dot(where(), e.out), e.edge + 3) << "the car went through the edge";
  car().setVelocity(sk::Vec3(0));
  seconds(2);
  EXPECT_LT(glm::dot(where(), e.out), e.edge + 1) << "the car went over the edge";
  EXPECT_GT(where().y, -1) << "the car fell off the world";
  // Dropped through the ground: back on it within a moment, upright and still.
  car().gameObject().transform().setPositionAndRotation(e.nearEdge + sk::Vec3(0, 2, 0),
                                                        sk::fromEuler({0, 30, 0}));
  car().setVelocity(sk::Vec3(0));
  seconds(3);
  const sk::Vec3 stood = where();
  car().gameObject().transform().setPosition(stood + sk::Vec3(0, -60, 0));
  car().setVelocity(sk::Vec3(0, -20, 0));
  seconds(0.1f);
  EXPECT_NEAR(where().x, stood.x, 0.5f);
  EXPECT_NEAR(where().z, stood.z, 0.5f);
  EXPECT_GT(where().y, stood.y - 0.5f);
  EXPECT_GT(car().gameObject().transform().up().y, 0.99f);
  seconds(2);
  EXPECT_NEAR(where().y, stood.y, 0.5f) << "it came to rest where it was";
}

INSTANTIATE_TEST_SUITE_P(DrivingScenes, WorldEdgeTest,
                         ::testing::Values(Edge{"testPad", {0, 0.8f, 60}, {0, 0, 1}, 70},
                                           Edge{"testPad", {-60, 0.8f, 0}, {-1, 0, 0}, 70},
                                           Edge{"canyonPark", {40, 1.0f, -370}, {0, 0, -1}, 390},
                                           Edge{"yardTrack", {-20, 1.0f, 115}, {0, 0, 1}, 132}),
                         [](const auto& param) {
                           return std::string(param.param.scene) + "_" +
                                  std::to_string(param.index);
                         });

}  // namespace
}  // namespace game::test
