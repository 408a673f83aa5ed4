#include "platform/physics/moving_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sk {
namespace {

using Proxies = std::vector<const btBroadphaseProxy*>;

struct TreeLeaves : btDbvt::ICollide {
  Proxies found;
  void Process(const btDbvtNode* leaf) override {
    found.push_back(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
};

Proxies sorted(Proxies p) {
  std::sort(p.begin(), p.end());
  return p;
}

// The set answers every query with exactly the leaves the broadphase's own dynamic tree gives:
// boxes of cars in rows, a few long ones, touching edges, and queries inside, between and far out.
TEST(MovingSet, FindsWhatTheDynamicTreeFinds) {
  for (bool alongX : {false, true}) {
    SCOPED_TRACE(alongX ? "spread along x" : "spread along z");
    btDbvtBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;
    auto add = [&](btVector3 lo, btVector3 hi) {
      if (alongX) lo = btVector3(lo.z(), lo.y(), lo.x()), hi = btVector3(hi.z(), hi.y(), hi.x());
      proxies.push_back(
          broadphase.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, nullptr));
    };
    // In quarter metres, so that the edges below meet exactly.
    for (int row = 0; row < 12; ++row)
      for (int lane = 0; lane < 5; ++lane) {
        float x = lane * 4.0f - 8, z = row * 7.0f + (lane % 2) * 2.5f;
        add({x - 1, 0, z - 2}, {x + 1, 1.5f, z + 2});
      }
    add({-20, -1, -10}, {-18, 0, 150});  // long: searched apart from the rest
    add({20, -1, 30}, {22, 0, 95});
    add({-1, 1.5f, 14}, {1, 3, 14.5f});  // on a car's top face
    MovingSet set;
    set.rebuild(broadphase);

    auto check = [&](btVector3 lo, btVector3 hi) {
      if (alongX) lo = btVector3(lo.z(), lo.y(), lo.x()), hi = btVector3(hi.z(), hi.y(), hi.x());
      btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
      TreeLeaves tree;
      const btDbvt& dynamic = broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET];
      dynamic.collideTV(dynamic.m_root, box, tree);
      Proxies ours;
      set.forEachOverlap(box, [&](const btBroadphaseProxy* p) { ours.push_back(p); });
      return sorted(ours) == sorted(tree.found);
    };
    for (float z = -15; z <= 160; z += 0.75f)
      for (float x : {-21.0f, -8.9f, -4.0f, 0.0f, 0.9f, 5.0f, 21.0f})
        for (float y : {-0.5f, 1.5f, 2.5f})
          ASSERT_TRUE(check({x - 0.8f, y - 0.6f, z - 1.3f}, {x + 0.8f, y, z + 1.3f}))
              << "query at " << x << ", " << y << ", " << z;
    // Queries that end where a box starts, or start where it ends, along the sorting axis.
    for (btBroadphaseProxy* p : proxies) {
      btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
      if (alongX) lo = btVector3(lo.z(), lo.y(), lo.x()), hi = btVector3(hi.z(), hi.y(), hi.x());
      ASSERT_TRUE(check({lo.x(), lo.y(), lo.z() - 1}, {hi.x(), hi.y(), lo.z()}));
      ASSERT_TRUE(check({lo.x(), lo.y(), hi.z()}, {hi.x(), hi.y(), hi.z() + 1}));
    }
    for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, nullptr);
  }
}

TEST(MovingSet, AnEmptyTreeGivesNothing) {
  btDbvtBroadphase broadphase;
  MovingSet set;
  set.rebuild(broadphase);
  int found = 0;
  set.forEachOverlap(
      btDbvtVolume::FromMM(btVector3(-1e6f, -1e6f, -1e6f), btVector3(1e6f, 1e6f, 1e6f)),
      [&](const btBroadphaseProxy*) { ++found; });
  EXPECT_EQ(found, 0);
}

}  // namespace
}  // namespace sk
