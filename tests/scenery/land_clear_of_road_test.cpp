// The generated land and trackside of the race maps keep off the road: nothing of it stands on
// the road or its kerbs below a car's roof (the footbridge's deck, the gantries' beams and the
// tunnels' roofs pass high over it), and the ground under the road lies below the road's
// surface; what of it is solid (the gantries' legs, the tunnels' walls) stands beyond the
// rails. The race drives on exactly what it drove on before; a generator change that put a
// rail, a hill or a wall on the track or its run-off fails here.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/asset_files.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_renderer.h"
#include "support/prefs_dir.h"
#include "vehicle/trackRoad.h"

namespace game::test {
namespace {

// The race map, loaded as the game loads it.
class LandClearOfRoad : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
    ASSERT_TRUE(engine.loadSceneNow(GetParam()));
  }
  sk::test::PrefsDir prefs;
  sk::Engine engine;
};

TEST_P(LandClearOfRoad, NothingStandsOnTheRoadOrItsKerbs) {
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

TEST_P(LandClearOfRoad, ItsSolidsStandBeyondTheRails) {
  const trackRoad* road = engine.scene().findObjectOfType<trackRoad>();
  sk::GameObject* solids = engine.scene().find("trackside");
  ASSERT_NE(road, nullptr);
  ASSERT_NE(solids, nullptr) << "the map has its gantries' and tunnel's colliders";
  constexpr float kRails = 6.8f;  // m beyond the kerbs: the guard rails
  const float rails = road->width * 0.5f + road->kerbWidth + kRails;
  size_t boxes = 0;
  for (sk::Transform* t : solids->transform().children()) {
    auto* box = t->gameObject().getComponent<sk::BoxCollider>();
    ASSERT_NE(box, nullptr) << t->gameObject().name;
    ++boxes;
    // The foot's corners and the middles of its sides.
    for (float a : {-0.5f, 0.0f, 0.5f})
      for (float b : {-0.5f, 0.0f, 0.5f}) {
        sk::Vec3 p =
            t->transformPoint(sk::Vec3(a * box->size.x, -0.5f * box->size.y, b * box->size.z));
        EXPECT_GT(road->centreDistance(p), rails)
            << GetParam() << ": " << t->gameObject().name << " reaches inside the rails at " << p.x
            << " " << p.z;
      }
  }
  EXPECT_GE(boxes, 4u) << "two gantries of two legs";
}

INSTANTIATE_TEST_SUITE_P(RaceMaps, LandClearOfRoad,
                         ::testing::Values("superMarioMap", "ComunityMap"));

}  // namespace
}  // namespace game::test
