// Cars that leave the race are put back: on the real map, a car laid on its roof or carried far
// off the road returns to its last node on the road, upright and facing along the track.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/io/asset_files.h"
#include "platform/physics/rigidbody.h"
#include "race/GameManager.h"
#include "race/trackRecovery.h"
#include "support/prefs_dir.h"
#include "vehicle/controller.h"
#include "vehicle/inputManager.h"
#include "vehicle/trackRoad.h"
#include "vehicle/trackWaypoints.h"

namespace game::test {
namespace {

struct RecoveryRace : ::testing::Test {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  GameManager* manager = nullptr;
  trackRecovery* recovery = nullptr;
  trackWaypoints* track = nullptr;

  void SetUp() override {
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
    ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
    manager = engine.scene().findObjectOfType<GameManager>();
    recovery = engine.scene().findObjectOfType<trackRecovery>();
    track = engine.scene().findWithTag("path")->getComponent<trackWaypoints>();
    ASSERT_TRUE(manager && recovery && track);
    for (int i = 0; i < 600 && (i < 2 || manager->carsFrozen()); ++i) frames(1);
    ASSERT_FALSE(manager->carsFrozen());
    frames(60);  // a second of racing: every car has passed a node on the road
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  // Whether the car stands upright on the road at a node a few nodes from the given one,
  // facing along the track there.
  void expectBackOnTrack(sk::GameObject& car, int near) {
    const auto& nodes = track->nodePositions();
    sk::Vec3 p = car.transform().position();
    int node = 0;
    auto flat = [&](int i) { return glm::length(sk::Vec3(p.x - nodes[i].x, 0, p.z - nodes[i].z)); };
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i)
      if (flat(i) < flat(node)) node = i;
    EXPECT_LE(std::abs(node - near), 3) << car.name;
    EXPECT_LT(flat(node), 2) << car.name;
    EXPECT_GT(car.transform().up().y, 0.9f) << car.name;
    sk::Vec3 along = nodes[(node + 1) % nodes.size()] - nodes[node];
    along.y = 0;
    sk::Vec3 fwd = car.transform().forward();
    fwd.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(along), glm::normalize(fwd)), 0.9f) << car.name;
    EXPECT_TRUE(engine.scene().findObjectOfType<trackRoad>()->onRoad(p)) << car.name;
  }
};

TEST_F(RecoveryRace, ThePlayersCarOnItsRoofFadesAndComesBackAtItsLastNode) {
  sk::GameObject& player = manager->RR->gameObject();
  int node = player.getComponent<inputManager>()->currentNode;
  sk::Vec3 p = player.transform().position();
  // Rolled over where it stands: the roof on the road, wheels in the air.
  player.transform().setPositionAndRotation(
      p + sk::Vec3(0, 1.5f, 0), player.transform().rotation() * sk::fromEuler(sk::Vec3(0, 0, 180)));
  player.getComponent<sk::Rigidbody>()->setVelocity(sk::Vec3(0));
  frames(60);
  EXPECT_EQ(recovery->playerRecoveries(), 0) << "lying over for a second is not yet stuck";
  frames(150);  // past the 2 s and the fade
  EXPECT_EQ(recovery->playerRecoveries(), 1);
  frames(30);
  expectBackOnTrack(player, node);
}

TEST_F(RecoveryRace, AComputerCarCarriedFarOffTheRoadReturnsAndTheResetKeyActsOnRequest) {
  sk::GameObject* ai = engine.scene().findWithTag("AI");
  ASSERT_NE(ai, nullptr);
  int node = ai->getComponent<inputManager>()->currentNode;
  sk::Vec3 p = ai->transform().position();
  sk::Vec3 side = ai->transform().right();
  // 60 m to the side, out on the grass, kept there: parked with the brakes of a wall.
  for (int i = 0; i < 6 * 60 && recovery->recoveries() == 0; ++i) {
    ai->transform().setPosition(p + side * 60.0f + sk::Vec3(0, 0.8f, 0));
    ai->getComponent<sk::Rigidbody>()->setVelocity(sk::Vec3(0));
    frames(1);
  }
  ASSERT_EQ(recovery->recoveries(), 1);
  EXPECT_EQ(recovery->playerRecoveries(), 0);
  // Where its last node on the road was, give or take the node it reached since.
  int back = ai->getComponent<inputManager>()->currentNode;
  EXPECT_LE(std::abs(back - node), 3);

  recovery->resetPlayer();
  frames(60);
  EXPECT_EQ(recovery->playerRecoveries(), 1);
}

}  // namespace
}  // namespace game::test
