// The game's scenes carry the effects where a player meets them: the garage's mirror and paint
// probe, the viewer's cars and controls, the race maps' wet grid and scenery behaviours, and the
// spin blur on every race car's wheels.
#include <gtest/gtest.h>

#include "effects/CarOrbitCamera.h"
#include "effects/LookAtCamera.h"
#include "effects/Movement.h"
#include "effects/PlanarReflectionsProbe.h"
#include "effects/RandomAnimation.h"
#include "effects/RefreshProbe.h"
#include "effects/SimpleSpinBlur2.h"
#include "effects/guiSelect.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/reflection_probe.h"

namespace game::test {
namespace {

// Loads the shipped scenes by name into a real engine and checks which effect components they
// hold. Each test gets its own fixture, so the engine and input start fresh, and SetUp has to
// register both before load() brings in a scene. Most checks only inspect the loaded objects; the
// viewer test also runs frames and presses a key to see the camera and the menu move together.
class EffectsContent : public ::testing::Test {
 protected:
  void SetUp() override {
    sk::installAssetFiles(engine);
    engine.setService(&input);
    engine.addModule(&input);
  }
  void TearDown() override {
    // The input is declared after the engine and so is destroyed before it; taking it out here
    // keeps the engine from holding a module that is already gone.
    engine.shutdown();
    engine.removeModule(&input);
  }
  sk::Scene& load(const std::string& name) {
    std::string err;
    // ASSERT_TRUE would expand to a bare return, which a function returning a reference can't
    // have, so after a failed load the test carries on.
    EXPECT_TRUE(engine.loadSceneNow(name, &err)) << err;
    return engine.scene();
  }
  sk::Engine engine;
  sk::Input input;
};

TEST_F(EffectsContent, GarageFloorMirrorsAndItsProbeKeepsThePaintFresh) {
  sk::Scene& s = load("awakeScene");
  auto probes = PlanarReflectionsProbe::FindProbesRenderingTo(s, 1);
  // Asserted, since an empty result would make the index below out of range.
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_NEAR(probes[0]->GetNormal().y, 1, 1e-5);
  auto* floor = s.find("room/floor")->getComponent<sk::MeshRenderer>();
  EXPECT_EQ(floor->sharedMaterial()->shader(), "Reflective");
  ASSERT_NE(s.findObjectOfType<sk::ReflectionProbe>(), nullptr);
  ASSERT_NE(s.findObjectOfType<RefreshProbe>(), nullptr);
  ASSERT_NE(s.find("menu/default/viewer"), nullptr) << "the way to the car viewer";
}

TEST_F(EffectsContent, ViewerShowsTenCarsWithoutPhysicsAndSwitchesThem) {
  sk::Scene& s = load("carViewer");
  engine.frame(1.0f / 60);
  auto* orbit = s.findObjectOfType<CarOrbitCamera>();
  auto* gui = s.findObjectOfType<guiSelect>();
  ASSERT_NE(orbit, nullptr);
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(orbit->carCount(), 10);
  for (int i = 0; i < orbit->carCount(); ++i) {
    EXPECT_FALSE(orbit->titleOf(i).empty()) << i;
    EXPECT_NE(orbit->cars[static_cast<size_t>(i)].get(), nullptr) << i;
  }
  EXPECT_EQ(gui->title, orbit->titleOf(0));
  for (int idx : {0, 2, 5, 8, 9}) EXPECT_NE(gui->sliderFor(idx).material, nullptr) << idx;
  // The key stays down through exactly one frame, and that frame has to take idx from 0 to 1.
  input.keyEvent(sk::Key::Right, true);
  engine.frame(1.0f / 60);
  input.keyEvent(sk::Key::Right, false);
  EXPECT_EQ(gui->idx, 1);
  EXPECT_EQ(gui->title, orbit->titleOf(1));
  // Switching cars must leave one mirror on texture 1, neither losing it nor adding another.
  EXPECT_EQ(PlanarReflectionsProbe::FindProbesRenderingTo(s, 1).size(), 1u);
}

TEST_F(EffectsContent, RaceMapsCarryTheWetGridAndTheirSceneryBehaviours) {
  for (const char* map : {"superMarioMap", "ComunityMap"}) {
    sk::Scene& s = load(map);
    // The mirror count is exact because a probe publishes under a name made from its number, so
    // two would share one texture. The scenery counts below are minimums, leaving room for more.
    EXPECT_EQ(PlanarReflectionsProbe::FindProbesRenderingTo(s, 1).size(), 1u) << map;
    EXPECT_GE(s.findObjectsOfType<LookAtCamera>().size(), 6u) << map;
    EXPECT_GE(s.findObjectsOfType<RandomAnimation>().size(), 4u) << map;
    EXPECT_GE(s.findObjectsOfType<Movement>().size(), 4u) << map;
    EXPECT_NE(s.findObjectOfType<RefreshProbe>(), nullptr) << map;
  }
  // Every car of the catalogues and the open map blurs its four rims.
  for (const char* car : {"car_sprinter", "car_blaze", "ai_neon", "fr_dart"}) {
    sk::GameObject* t = engine.findTemplate(car);
    ASSERT_NE(t, nullptr) << car;
    EXPECT_EQ(t->getComponentsInChildren<SimpleSpinBlur2>(true).size(), 4u) << car;
  }
}

}  // namespace
}  // namespace game::test
