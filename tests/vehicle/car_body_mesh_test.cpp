// The car body: a valid mesh of paint, glass and trim facing outwards, reachable by its asset
// name.
#include <gtest/gtest.h>

#include "platform/render/mesh_gen.h"
#include "support/mesh_checks.h"
#include "vehicle/car_body_mesh.h"

namespace game::test {
namespace {

TEST(CarBodyMesh, PaintGlassAndTrimFaceOutwardsAndLoadByName) {
  for (const CarProfile& p : {CarProfile{}, CarProfile{{}, 2.0f, 1.1f, 0.2f, 0.1f}}) {
    auto m = makeCarBody(p);
    ASSERT_TRUE(m->valid());
    ASSERT_EQ(m->submeshes.size(), 3u);
    for (auto& sub : m->submeshes) EXPECT_FALSE(sub.empty());
    size_t total = 0, wrong = sk::test::wrongWindings(*m, total);
    EXPECT_LE(wrong * 50, total) << wrong << " of " << total;
    EXPECT_NEAR(m->boundsMax().x - m->boundsMin().x, p.width, 0.05f);
  }
  std::string err;
  auto named = sk::loadMeshAsset("carBody", err);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->submeshes.size(), 3u) << "the car, not the placeholder box";
}

}  // namespace
}  // namespace game::test
