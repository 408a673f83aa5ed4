// The shipped content: one catalogue, listed alike by the garage and both maps, and what each
// race map must hold.
#include <gtest/gtest.h>

#include <set>

#include "garage/carModifier.h"
#include "garage/vehicleList.h"
#include "platform/io/asset_files.h"
#include "platform/physics/colliders.h"
#include "race/GameManager.h"
#include "support/prefs_dir.h"
#include "vehicle/controller.h"

namespace game::test {
namespace {

// A shipped scene loaded into an engine of its own. The engine is handed the address of
// prefs.store, so prefs is declared first: it is built before the engine and destroyed after it.
struct Loaded {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  explicit Loaded(const char* scene) {
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
    // EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
    // constructor; a failed load is recorded and the test goes on.
    EXPECT_TRUE(engine.loadSceneNow(scene)) << scene;
  }
  // Copies the names out, so the list outlives the engine it came from.
  std::vector<std::string> catalogue() {
    std::vector<std::string> out;
    for (auto& t : engine.scene().findObjectOfType<vehicleList>(true)->vehicles)
      out.push_back(t->name);
    return out;
  }
};

TEST(Catalogue, TheGarageAndBothMapsListTheSameCarsInTheSameOrder) {
  Loaded garage("awakeScene");
  std::vector<std::string> cars = garage.catalogue();
  // Keeps the comparisons below from passing on empty lists.
  ASSERT_GE(cars.size(), 5u);
  // The temporary engine is gone at the end of the statement; comparing the vectors checks length,
  // names and order at once.
  EXPECT_EQ(Loaded("superMarioMap").catalogue(), cars);
  EXPECT_EQ(Loaded("ComunityMap").catalogue(), cars);

  std::set<int> drives;
  std::set<std::string> names;
  auto& list = *garage.engine.scene().findObjectOfType<vehicleList>(true);
  for (size_t i = 0; i < list.vehicles.size(); ++i) {
    sk::GameObject& t = *list.vehicles[i];
    controller* c = t.getComponent<controller>();
    ASSERT_NE(c, nullptr) << t.name;
    EXPECT_EQ(t.tag, "Player");
    EXPECT_EQ(c->carPrice == 0, i == 0) << t.name;  // only the first car is free
    drives.insert(static_cast<int>(c->driveKind()));
    names.insert(c->carName);
    carModifier* m = t.getComponent<carModifier>();
    ASSERT_NE(m, nullptr) << t.name;
    EXPECT_GE(m->L_spoilerUpgrade.size(), m->P_spoilerUpgrade.size()) << t.name;
    EXPECT_GE(m->L_colorUpgrade.size(), m->P_colorUpgrade.size()) << t.name;
  }
  EXPECT_EQ(drives.size(), 3u);  // front, rear and all-wheel drive
  // Two cars sharing a carName would collapse into one entry and make the set smaller than the
  // list.
  EXPECT_EQ(names.size(), list.vehicles.size());
}

// A map and the number of objects tagged "AI" it must hold, the player's car not counted.
struct MapCase {
  const char* scene;
  size_t ai;
};
class RaceMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(RaceMap, HoldsItsCarsLineManagerAndHud) {
  Loaded map(GetParam().scene);
  sk::Scene& s = map.engine.scene();
  auto ai = s.findGameObjectsWithTag("AI");
  EXPECT_EQ(ai.size(), GetParam().ai);
  std::set<std::string> names;
  for (auto* car : ai) names.insert(car->getComponent<controller>()->carName);
  EXPECT_EQ(names.size(), ai.size());
  sk::GameObject* line = s.findWithTag("Finish");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->getComponent<sk::BoxCollider>()->isTrigger);
  sk::GameObject* gm = s.findWithTag("gameManager");
  ASSERT_NE(gm, nullptr);
  GameManager* m = gm->getComponent<GameManager>();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->kph && m->currentPosition && m->gearNum && m->nitrusSlider && m->neeedle &&
              m->timeLeftText && m->uiList && m->uiListFolder && m->backImage);
  // The player's car is the one added: 7 AI cars make 8. No frame has run, so the manager must
  // have its cars once the load is done.
  EXPECT_EQ(m->cars().size(), GetParam().ai + 1);
  EXPECT_EQ(s.findGameObjectsWithTag("Player").size(), 1u);
  EXPECT_NE(s.findWithTag("path"), nullptr);
}

// The scene name becomes part of the test's name, so it must be unique and hold only characters
// gtest accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Maps, RaceMap,
                         ::testing::Values(MapCase{"superMarioMap", 7}, MapCase{"ComunityMap", 5}),
                         [](const auto& param) { return std::string(param.param.scene); });

}  // namespace
}  // namespace game::test
