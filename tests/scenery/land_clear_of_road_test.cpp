// The generated land and trackside of the race maps keep off the road: nothing of it stands on
// the road or its kerbs below a car's roof (the footbridge's deck passes high over it), and the
// ground under the road lies below the road's surface. The race drives on exactly what it drove
// on before; a generator change that put a rail or a hill on the track fails here.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/asset_files.h"
#include "platform/render/mesh_renderer.h"
#include "support/prefs_dir.h"
#include "vehicle/trackRoad.h"

namespace game::test {
namespace {

class LandClearOfRoad : public ::testing::TestWithParam<const char*> {};

TEST_P(LandClearOfRoad, NothingStandsOnTheRoadOrItsKerbs) {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  engine.setService(&prefs.store);
  sk::installAssetFiles(engine);
  ASSERT_TRUE(engine.loadSceneNow(GetParam()));
  const trackRoad* road = engine.scene().findObjectOfType<trackRoad>();
  sk::GameObject* land = engine.scene().find("land");
  ASSERT_NE(road, nullptr);
  ASSERT_NE(land, nullptr) << "the map has its generated land";
  const float edge = road->width * 0.5f + road->kerbWidth;  // the kerbs' outer edge
  const float surface = road->height + 0.04f;               // the kerbs' lowest top
  constexpr float kClearance = 5.0f;                        // m: above any car's roof
  size_t meshes = 0, vertices = 0;
  for (sk::Transform* t : land->transform().children()) {
    sk::GameObject& part = t->gameObject();
    auto* r = part.getComponent<sk::MeshRenderer>();
    ASSERT_NE(r, nullptr) << part.name;
    const sk::MeshData* m = r->mesh.get();
    ASSERT_NE(m, nullptr) << part.name;
    ASSERT_GT(m->triangleCount(), 0u) << part.name << ": a placeholder or an empty chunk";
    if (part.name == "racingLine") continue;  // the worn rubber is painted on the road
    ++meshes;
    for (const sk::Vec3& local : m->positions) {
      sk::Vec3 p = part.transform().transformPoint(local);
      ++vertices;
      if (road->centreDistance(p) >= edge) continue;
      ASSERT_TRUE(p.y < surface || p.y > kClearance)
          << GetParam() << ": " << part.name << " has a vertex on the road at " << p.x << " " << p.y
          << " " << p.z;
    }
  }
  EXPECT_GT(meshes, 3u);
  EXPECT_GT(vertices, 10000u);
}

INSTANTIATE_TEST_SUITE_P(RaceMaps, LandClearOfRoad,
                         ::testing::Values("superMarioMap", "ComunityMap"));

}  // namespace
}  // namespace game::test
