// Driver input and waypoint following: the nearest-node search with its wrap rule and ties,
// steering towards a target, the keyboard of the player's car and the constant throttle of AI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "vehicle/car_fixture.h"
#include "vehicle/node_grid.h"
#include "vehicle/trackWaypoints.h"
#include "vehicle/waypoint_steering.h"

namespace game::test {
namespace {

class WaypointsTest : public CarFixture {
 protected:
  // A straight track of n nodes 10 m apart along +z, tagged "path".
  trackWaypoints& straightTrack(int n) {
    sk::GameObject& path = scene().createObject("path");
    path.tag = "path";
    for (int i = 0; i < n; ++i)
      scene()
          .createObject("n" + std::to_string(i), &path.transform())
          .transform()
          .setPosition(sk::Vec3(0, 0, 10.0f * i));
    // The children must exist before the component is added, because its node list has to be full
    // as soon as this returns: the first test counts 20 nodes without running a frame.
    auto& t = path.addComponent<trackWaypoints>();
    return t;
  }
};

TEST_F(WaypointsTest, NearestNodeTargetsFiveAheadOrNodeOnePastTheEndAndTiesGoLow) {
  trackWaypoints& t = straightTrack(20);
  ASSERT_EQ(t.nodes.size(), 20u);
  struct Case {
    float z;
    int nearest, target;
  };
  // Five ahead of node 14 is 19, still the last node. From node 15 on the sum passes the end and
  // the target is node 1, not node 0 and not the remainder: 19 + 5 gives node 1 as well, not 4.
  const Case cases[] = {{140, 14, 19}, {141, 14, 19}, {150, 15, 1}, {190, 19, 1},
                        {-30, 0, 5},   {3, 0, 5},     {45, 4, 9}};  // 45: nodes 4 and 5 tie
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    NearestNode n = findNearestNode(t.nodes, sk::Vec3(2, 0, c.z), 5);
    EXPECT_EQ(n.index, c.nearest);
    EXPECT_EQ(n.target, t.nodes[c.target].get());
  }
  EXPECT_EQ(findNearestNode({}, sk::Vec3(0), 5).index, -1);
}

// The grid must give exactly the plain scan's answer: on loops, on lines, with duplicate and
// broken nodes, for points on, near, between and far off the nodes.
TEST(NodeGridSearch, AgreesWithThePlainScanEverywhere) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::vector<sk::Vec3>> tracks;
  std::vector<sk::Vec3> loop, line, clustered, broken;
  for (int i = 0; i < 280; ++i) {
    float a = 6.2831853f * i / 280;
    loop.push_back({300 * std::cos(a), 5 * std::sin(3 * a), 180 * std::sin(a)});
  }
  for (int i = 0; i < 50; ++i) line.push_back({0, 0, 10.0f * i});  // a zero-width grid
  // The pattern repeats after 12 nodes, so nodes 0, 12, 24 and 36 share one spot and both searches
  // face ties there.
  for (int i = 0; i < 40; ++i) clustered.push_back({float(i % 4), 0, float(i % 3)});  // duplicates
  broken = loop;
  broken[3] = {nan, 0, 0};
  // The product overflows float to infinity, so this track holds one infinite node beside the NaN
  // one.
  broken[100] = {1e30f * 1e30f, 0, 0};
  tracks = {loop, line, clustered, broken, {{5, 5, 5}}, {{nan, 0, 0}}, {}};
  for (size_t t = 0; t < tracks.size(); ++t) {
    NodeGrid grid;
    grid.build(tracks[t]);
    // Some of these points are ties: z = 45 is equally far from nodes 4 and 5 of the line, and x =
    // 1.5 lies midway between two columns of the cluster.
    std::vector<sk::Vec3> points = {{0, 0, 0},   {300, 0, 0},          {1e6f, 0, 0}, {-350, 2, 10},
                                    {nan, 0, 0}, {0, 0, 10.0f * 4.5f}, {1.5f, 0, 1}};
    for (const sk::Vec3& n : tracks[t]) points.push_back(n);
    for (int i = 0; i < 400; ++i) points.push_back({400 * u(rng), 20 * u(rng), 400 * u(rng)});
    for (const sk::Vec3& p : points) {
      SCOPED_TRACE(testing::Message()
                   << "track " << t << " at " << p.x << " " << p.y << " " << p.z);
      EXPECT_EQ(grid.nearest(tracks[t], p), nearestByScan(tracks[t], p));
    }
  }
}

// The node positions are kept between steps while nothing moves; whatever moves a node, its
// parents or the list must be seen at the next step, as a fresh scan of the nodes sees it.
TEST_F(WaypointsTest, WhateverMovesTheNodesIsSeenAtTheNextStep) {
  trackWaypoints& t = straightTrack(20);
  sk::GameObject& path = *scene().find("path");
  sk::GameObject& stand = scene().createObject("stand");
  auto node = [&](int i) -> sk::Transform& { return t.nodes[i]->transform(); };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up, so their order matters. Node 7 is nearest at first; putting node 15 at 1 m
  // from p makes it 15, and shifting the track by -30 then makes it node 10, at z = 70. Taking
  // node 3 from its parent leaves it in t.nodes, so its later move must still be noticed although
  // it no longer hangs under the path.
  const Case cases[] = {
      {"nothing", [] {}},
      {"a node", [&] { node(15).setPosition(sk::Vec3(2, 0, 71)); }},
      {"the track", [&] { path.transform().setPosition(sk::Vec3(0, 0, -30)); }},
      {"the track turned", [&] { path.transform().setEulerAngles(sk::Vec3(0, 180, 0)); }},
      {"the track under a stand", [&] { path.transform().setParent(&stand.transform()); }},
      {"the stand", [&] { stand.transform().setPosition(sk::Vec3(0, 0, 150)); }},
      {"a node taken out", [&] { node(3).setParent(nullptr, false); }},
      {"that node", [&] { node(3).setPosition(sk::Vec3(1, 0, 72)); }},
      {"the list", [&] { std::reverse(t.nodes.begin(), t.nodes.end()); }},
  };
  const sk::Vec3 p(1, 0, 71);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    frames(1);
    NearestNode kept = t.nearestNode(p, 5), fresh = findNearestNode(t.nodes, p, 5);
    EXPECT_EQ(kept.index, fresh.index);
    EXPECT_EQ(kept.target, fresh.target);
  }
  // Reversing 20 entries sends index i to 19 - i, so node 3 becomes 16. It stands 1 m from p,
  // nearer than the nodes still on the track.
  EXPECT_EQ(t.nearestNode(p, 5).index, 16) << "node 3, last of the reversed list";
}

TEST(SteerTowards, SidewaysShareOfTheUnitDirection) {
  sk::Engine engine;
  engine.registerScene("s", [](sk::Scene&) {});
  ASSERT_TRUE(engine.loadSceneNow("s"));
  sk::GameObject& car = engine.scene().createObject("car");
  // The car is moved and turned so that mixing up local and world coordinates changes the result:
  // 10 m ahead of it is world (15, 0, 5).
  car.transform().setPosition(sk::Vec3(5, 0, 5));
  car.transform().setEulerAngles(sk::Vec3(0, 90, 0));  // facing +x: right is -z
  struct Case {
    sk::Vec3 local;
    float steer;
  };
  // The expected value is local x over the whole length: (10, 0, -10) gives 10 / 14.14 = 0.7071
  // and (3, 4, 0) gives 3 / 5, so height counts too. A target straight behind gives 0, like one
  // straight ahead.
  const Case cases[] = {{{0, 0, 10}, 0},         {{10, 0, 0}, 1},  {{-3, 0, 0}, -1},
                        {{10, 0, -10}, 0.7071f}, {{0, 0, -10}, 0}, {{3, 4, 0}, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local.x << " " << c.local.y << " " << c.local.z);
    sk::Vec3 world = car.transform().transformPoint(c.local);
    EXPECT_NEAR(steerTowards(car.transform(), world, 1), c.steer, 1e-4f);
    EXPECT_NEAR(steerTowards(car.transform(), world, 2.5f), 2.5f * c.steer, 1e-4f);
  }
}

TEST_F(WaypointsTest, ThePlayersCarReadsTheNamedAxesAndLeftShift) {
  straightTrack(20);
  sk::GameObject& car = spawn("Player", sk::Vec3(1, 0.02f, 71));
  struct Case {
    float jump;
    bool handbrake;
  };
  // The -0.4 shows that a negative axis also pulls the handbrake. The zero case comes last, to
  // show that handbrake and boost are both let go again.
  for (Case c : {Case{1, true}, Case{-0.4f, true}, Case{0, false}}) {
    SCOPED_TRACE(c.jump);
    input.setVirtualAxis("Jump", c.jump);
    input.setVirtualAxis("Vertical", -0.5f);
    input.setVirtualAxis("Horizontal", 0.25f);
    input.keyEvent(sk::Key::LeftShift, c.handbrake);
    frames(1);
    EXPECT_EQ(im(car).handbrake, c.handbrake);
    EXPECT_EQ(im(car).boosting, c.handbrake);
    EXPECT_FLOAT_EQ(im(car).vertical, -0.5f);
    EXPECT_FLOAT_EQ(im(car).horizontal, 0.25f);
  }
  // The car stands at z = 71, nearest to node 7 at z = 70, and five ahead of that is node 12.
  EXPECT_EQ(im(car).currentNode, 7);
  EXPECT_EQ(im(car).target(), scene().find("path/n12"));
}

TEST_F(WaypointsTest, AnAICarHoldsItsThrottleNeverBrakesOrBoostsAndSteersToTheTarget) {
  straightTrack(20);
  sk::GameObject& car = spawn("AI", sk::Vec3(4, 0.02f, 20));
  im(car).acceleration = 0.6f;
  // Handbrake and boost stay pressed for the whole run, so the assertions in the loop fail if an
  // AI car reads the player's input.
  input.setVirtualAxis("Jump", 1);
  input.keyEvent(sk::Key::LeftShift, true);
  for (int i = 0; i < 250; ++i) {
    frames(1);
    ASSERT_FALSE(im(car).handbrake);
    ASSERT_FALSE(im(car).boosting);
    ASSERT_FLOAT_EQ(im(car).vertical, 0.6f);
  }
  // Left of a track that runs straight ahead: it steers left, towards the centre line.
  EXPECT_LT(car.transform().position().x, 4);
  // The car starts beside node 2, so a higher index shows that it drove on and that its nearest
  // node was updated.
  EXPECT_GT(im(car).currentNode, 2);
}

TEST_F(WaypointsTest, WithoutATrackThePlayerStillDrivesAndOtherTagsAreLeftAlone) {
  sk::GameObject& player = spawn("Player", sk::Vec3(0, 0.02f, 0), "player");
  sk::GameObject& parked = spawn("Untagged", sk::Vec3(10, 0.02f, 0), "parked");
  // Set by hand before the frames run: if the input code wrote to a car with this tag, 0.2 would
  // be lost.
  im(parked).vertical = 0.2f;
  input.setVirtualAxis("Vertical", 1);
  frames(30);
  EXPECT_FLOAT_EQ(im(player).vertical, 1);
  EXPECT_EQ(im(player).currentNode, 0);
  EXPECT_GT(drive(player).KPH, 5);
  EXPECT_FLOAT_EQ(im(parked).vertical, 0.2f);
  EXPECT_EQ(im(parked).currentNode, 0);
}

}  // namespace
}  // namespace game::test
