#include "platform/physics/moving_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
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
// boxes of cars in rows, a few long ones, touching edges, and queries inside, between and far out;
// searched from nowhere or from a car's own entry; and again once the cars have changed places,
// some have gone and others come, so that the new order starts from a stale one.
TEST(MovingSet, FindsWhatTheDynamicTreeFinds) {
  for (bool alongX : {false, true}) {
    SCOPED_TRACE(alongX ? "spread along x" : "spread along z");
    btDbvtBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;
    auto swap = [&](btVector3 v) { return alongX ? btVector3(v.z(), v.y(), v.x()) : v; };
    auto add = [&](btVector3 lo, btVector3 hi) {
      proxies.push_back(
          broadphase.createProxy(swap(lo), swap(hi), BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, nullptr));
    };
    auto carAt = [](int row, int lane, float shift) {
      float x = lane * 4.0f - 8, z = row * 7.0f + (lane % 2) * 2.5f + shift;
      return std::pair(btVector3(x - 1, 0, z - 2), btVector3(x + 1, 1.5f, z + 2));
    };
    // In quarter metres, so that the edges below meet exactly.
    for (int row = 0; row < 12; ++row)
      for (int lane = 0; lane < 5; ++lane) {
        auto [lo, hi] = carAt(row, lane, 0);
        add(lo, hi);
      }
    add({-20, -1, -10}, {-18, 0, 150});  // long: searched apart from the rest
    add({20, -1, 30}, {22, 0, 95});
    add({-1, 1.5f, 14}, {1, 3, 14.5f});  // on a car's top face
    MovingSet set;

    auto check = [&](btVector3 lo, btVector3 hi, const btBroadphaseProxy* near) {
      btDbvtVolume box = btDbvtVolume::FromMM(swap(lo), swap(hi));
      TreeLeaves tree;
      const btDbvt& dynamic = broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET];
      dynamic.collideTV(dynamic.m_root, box, tree);
      Proxies ours;
      set.forEachOverlap(
          box, [&](const btBroadphaseProxy* p) { ours.push_back(p); }, near);
      return sorted(ours) == sorted(tree.found);
    };
    auto checkAll = [&] {
      set.rebuild(broadphase);
      for (float z = -15; z <= 160; z += 0.75f)
        for (float x : {-21.0f, -8.9f, -4.0f, 0.0f, 0.9f, 5.0f, 21.0f})
          for (float y : {-0.5f, 1.5f, 2.5f})
            ASSERT_TRUE(check({x - 0.8f, y - 0.6f, z - 1.3f}, {x + 0.8f, y, z + 1.3f}, nullptr))
                << "query at " << x << ", " << y << ", " << z;
      for (btBroadphaseProxy* p : proxies) {
        btVector3 lo = swap(p->m_aabbMin), hi = swap(p->m_aabbMax);
        // Around the proxy itself, from its own entry and from another's.
        for (const btBroadphaseProxy* near : {p, proxies.front(), proxies.back()})
          ASSERT_TRUE(check({lo.x(), lo.y() - 1, lo.z() - 0.5f}, {hi.x(), lo.y(), hi.z()}, near));
        // Queries that end where a box starts, or start where it ends, along the sorting axis.
        ASSERT_TRUE(check({lo.x(), lo.y(), lo.z() - 1}, {hi.x(), hi.y(), lo.z()}, p));
        ASSERT_TRUE(check({lo.x(), lo.y(), hi.z()}, {hi.x(), hi.y(), hi.z() + 1}, nullptr));
      }
    };
    checkAll();
    // The rows pass each other.
    auto drive = [&](int from, int to, float shift) {
      for (int i = from; i < to; ++i) {
        auto [lo, hi] = carAt(i / 5, i % 5, (i / 5) % 2 ? -shift : shift);
        broadphase.setAabb(proxies[i], swap(lo), swap(hi), nullptr);
      }
    };
    drive(0, 60, 5.5f);
    checkAll();
    // Cars left alone settle into the fixed tree after a while; some of them drive off again.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    drive(0, 30, 9);
    broadphase.calculateOverlappingPairs(&dispatcher);
    checkAll();
    broadphase.calculateOverlappingPairs(&dispatcher);
    broadphase.calculateOverlappingPairs(&dispatcher);
    checkAll();
    drive(10, 40, 1.5f);
    checkAll();
    // A few cars leave and new ones join.
    for (int i : {59, 31, 7}) {
      broadphase.destroyProxy(proxies[i], nullptr);
      proxies.erase(proxies.begin() + i);
    }
    add({3, 0, 40}, {5, 1.5f, 44});
    add({-3, 0, -4}, {-1, 1.5f, 0});
    checkAll();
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
