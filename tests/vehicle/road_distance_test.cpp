// The distance to a road's centre line measures only the stretches near the point; on every
// shipped road it must give exactly what measuring every stretch gives, on the road, beside it,
// far off it and for a point that is not a number.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "platform/core/engine.h"
#include "platform/io/asset_files.h"
#include "support/prefs_dir.h"
#include "vehicle/trackRoad.h"
#include "vehicle/trackWaypoints.h"

namespace game::test {
namespace {

class RoadDistance : public ::testing::TestWithParam<const char*> {};

TEST_P(RoadDistance, AgreesWithMeasuringEveryStretch) {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  engine.setService(&prefs.store);
  sk::installAssetFiles(engine);
  ASSERT_TRUE(engine.loadSceneNow(GetParam()));
  trackRoad* road = engine.scene().findObjectOfType<trackRoad>();
  ASSERT_NE(road, nullptr);
  const std::vector<sk::Vec3>& nodes =
      engine.scene().findWithTag("path")->getComponent<trackWaypoints>()->nodePositions();
  ASSERT_GE(nodes.size(), 3u);

  sk::Vec3 lo = nodes[0], hi = nodes[0];
  for (const sk::Vec3& n : nodes) lo = glm::min(lo, n), hi = glm::max(hi, n);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(lo.x - 150, hi.x + 150), z(lo.z - 150, hi.z + 150);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<sk::Vec3> points = {{1e5f, 0, 0}, {lo.x - 2000, 0, lo.z}, {nan, 0, 0}, {0, nan, 0}};
  for (size_t i = 0; i < nodes.size(); ++i) {
    sk::Vec3 a = nodes[i], b = nodes[(i + 1) % nodes.size()];
    sk::Vec3 across = glm::normalize(glm::cross(b - a + sk::Vec3(1e-6f), sk::Vec3(0, 1, 0)));
    points.push_back(a);
    for (float off : {3.0f, -6.0f, 6.8f, 12.0f, -40.0f})
      points.push_back((a + b) * 0.5f + across * off);
  }
  for (int i = 0; i < 3000; ++i) points.push_back({x(rng), 0, z(rng)});
  for (const sk::Vec3& p : points) {
    float got = road->centreDistance(p), want = road->centreDistanceByScan(p);
    ASSERT_TRUE(got == want || (std::isnan(got) && std::isnan(want)))
        << GetParam() << " at " << p.x << " " << p.z << ": " << got << " against " << want;
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedRoads, RoadDistance,
                         ::testing::Values("superMarioMap", "ComunityMap", "canyonPark",
                                           "testTrack"));

}  // namespace
}  // namespace game::test
