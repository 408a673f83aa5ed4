// The car bodies: valid meshes of paint, glass and trim facing outwards, each shape reachable by
// its asset name and covering the wheels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/mesh_gen.h"
#include "support/mesh_checks.h"
#include "vehicle/car_body_mesh.h"

namespace game::test {
namespace {

// The livery picture has four bands of a quarter of its height (flanks, top, end caps), each
// with a margin: a paint triangle whose corners fall in two bands, or off the picture, would
// smear the picture across the body.
size_t paintOutsideOneBand(const sk::MeshData& m) {
  size_t bad = 0;
  const auto& sub = m.submeshes[0];
  for (size_t i = 0; i + 2 < sub.size(); i += 3) {
    sk::Vec2 uv[3] = {m.uvs[sub[i]], m.uvs[sub[i + 1]], m.uvs[sub[i + 2]]};
    float down = (3 - uv[0].y - uv[1].y - uv[2].y) / 3 * 4;  // bands from the picture's top
    float lo = 1 - (std::floor(down) + 1) / 4, hi = 1 - std::floor(down) / 4;
    for (const sk::Vec2& c : uv)
      if (c.x < 0 || c.x > 1 || c.y < lo - 1e-4f || c.y > hi + 1e-4f) {
        ++bad;
        break;
      }
  }
  return bad;
}

TEST(CarBodyMesh, PaintGlassAndTrimFaceOutwardsAndLoadByName) {
  std::vector<CarProfile> profiles = {CarProfile{}, CarProfile{{}, 2.0f, 1.1f, 0.2f, 0.1f}};
  for (const CarShape& shape : carShapes()) profiles.push_back(shape.profile);
  for (const CarProfile& p : profiles) {
    auto m = makeCarBody(p);
    ASSERT_TRUE(m->valid());
    ASSERT_EQ(m->submeshes.size(), 3u);
    for (auto& sub : m->submeshes) EXPECT_FALSE(sub.empty());
    size_t total = 0, wrong = sk::test::wrongWindings(*m, total);
    EXPECT_LE(wrong * 50, total) << wrong << " of " << total;
    EXPECT_NEAR(m->boundsMax().x - m->boundsMin().x, p.width, 0.05f);
    EXPECT_EQ(paintOutsideOneBand(*m), 0u) << "paint triangles stretched across the livery's bands";
  }
  for (const CarShape& shape : carShapes()) {
    std::string err;
    auto named = sk::loadMeshAsset(shape.mesh, err);
    ASSERT_TRUE(named) << shape.mesh;
    EXPECT_EQ(named->submeshes.size(), 3u) << shape.mesh << ": the car, not the placeholder box";
    // Over both axles (z 1.38 and -1.32, wheels 0.34 m in radius) and taller than them.
    EXPECT_GT(named->boundsMax().z, 1.38f + 0.34f) << shape.mesh;
    EXPECT_LT(named->boundsMin().z, -1.32f - 0.34f) << shape.mesh;
    EXPECT_GT(named->boundsMax().y, 1.0f) << shape.mesh;
  }
}

}  // namespace
}  // namespace game::test
