// A headless race skips the work only the picture needs (posing the wheel meshes, the spin
// blur's copies), yet every car ends exactly where it ends in a race whose cameras are looked
// at, and the wheels stand right in the first frame that is drawn again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/SimpleSpinBlur2.h"
#include "platform/core/engine.h"
#include "platform/gl/renderer.h"
#include "platform/host/app_config.h"
#include "platform/io/asset_files.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/graphics.h"
#include "platform/window/window_device.h"
#include "race/GameManager.h"
#include "support/prefs_dir.h"
#include "vehicle/controller.h"

namespace game::test {
namespace {

class HeadlessRace {
 public:
  explicit HeadlessRace(bool listDraws) {
    cfg.headless = true;
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
    device = sk::makeWindowDevice(cfg, engine);
    engine.addModule(device.get());
    lists(listDraws);
    EXPECT_TRUE(engine.loadSceneNow("superMarioMap"));
  }
  ~HeadlessRace() {
    engine.shutdown();
    engine.removeModule(device.get());
  }
  // A headless renderer that builds its draw lists counts as looked at (tests, benchmarks).
  void lists(bool on) {
    static_cast<sk::render::Renderer*>(sk::render::active(engine))->setDrawListsWithoutGpu(on);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  std::vector<controller*> cars() { return engine.scene().findObjectsOfType<controller>(); }
  // Every car's position and rotation, then the standings' nodes, in one list.
  std::vector<float> outcome() {
    std::vector<float> out;
    for (controller* c : cars()) {
      sk::Vec3 p = c->transform().position();
      sk::Quat q = c->transform().rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    if (GameManager* m = engine.scene().findObjectOfType<GameManager>())
      for (const vehicle& v : m->standings()) out.push_back(static_cast<float>(v.node));
    return out;
  }

  sk::test::PrefsDir prefs;
  sk::AppConfig cfg;
  sk::Engine engine;
  std::unique_ptr<sk::EngineModule> device;
};

TEST(HeadlessRace, SkipsThePictureWorkAndEndsWhereADrawnRaceEnds) {
  std::vector<float> drawnEnd;
  {
    HeadlessRace drawn(true);
    EXPECT_TRUE(sk::graphics::drawsPictures(drawn.engine));
    drawn.frames(900);
    drawnEnd = drawn.outcome();
  }
  HeadlessRace unseen(false);
  EXPECT_FALSE(sk::graphics::drawsPictures(unseen.engine));
  ASSERT_GE(unseen.cars().size(), 2u);
  controller* car = unseen.cars().front();
  sk::Transform* mesh = car->transform().find("wheelMeshes/0");
  ASSERT_NE(mesh, nullptr);
  const sk::Quat rest = mesh->localRotation();
  auto* blur = mesh->find("model")->gameObject().getComponent<SimpleSpinBlur2>();
  ASSERT_NE(blur, nullptr);
  unseen.frames(900);
  EXPECT_EQ(unseen.outcome(), drawnEnd);
  // Nothing posed or blurred while unseen.
  EXPECT_EQ(mesh->localRotation(), rest);
  EXPECT_EQ(blur->lastCopies(), 0);

  // Looked at again: the very next frame has every wheel where its physics wheel is.
  unseen.lists(true);
  unseen.frames(1);
  for (controller* c : unseen.cars())
    for (int i = 0; i < 4; ++i) {
      sk::Vec3 p;
      sk::Quat q;
      c->wheel(i)->getWorldPose(p, q);
      const sk::Transform* m = c->transform().find("wheelMeshes/" + std::to_string(i));
      EXPECT_LT(glm::length(m->position() - p), 1e-4f) << c->carName << " wheel " << i;
      EXPECT_GT(std::abs(glm::dot(m->rotation(), q)), 0.99999f) << c->carName << " wheel " << i;
    }
}

}  // namespace
}  // namespace game::test
