// Brake lights on the real hill map: each car lights only its own lamps, and a computer-driven
// car's follow its own input (lit while it stands on the grid, dark once it races, lit again
// when its input brakes).
#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/io/asset_files.h"
#include "race/GameManager.h"
#include "support/prefs_dir.h"
#include "vehicle/carEffects.h"
#include "vehicle/inputManager.h"
#include "vehicle/tailLights.h"

namespace game::test {
namespace {

TEST(TailLights, EachCarLightsItsOwnLampsFromItsOwnInput) {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  engine.setService(&prefs.store);
  sk::installAssetFiles(engine);
  ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  };
  frames(2);
  std::vector<tailLights*> ai = engine.scene().findObjectsOfType<tailLights>();
  carEffects* player = nullptr;
  for (carEffects* e : engine.scene().findObjectsOfType<carEffects>())
    if (e->gameObject().tag == "Player") player = e;
  ASSERT_GE(ai.size(), 5u);
  ASSERT_TRUE(player);
  std::set<const sk::Material*> mats{player->brakeLights.get()};
  for (tailLights* t : ai) mats.insert(t->brakeLights.get());
  EXPECT_EQ(mats.size(), ai.size() + 1) << "a brake-light material per car";
  for (tailLights* t : ai) EXPECT_TRUE(t->lit()) << t->gameObject().name << " stands on the grid";

  GameManager* manager = engine.scene().findObjectOfType<GameManager>();
  for (int i = 0; i < 900 && manager->carsFrozen(); ++i) frames(1);
  frames(240);  // four seconds of racing
  tailLights* car = ai.front();
  EXPECT_FALSE(car->lit()) << car->gameObject().name << " races on the throttle";
  EXPECT_EQ(car->brakeLights->getColor("_EmissionColor").r, carEffects::kLightsOff.r);

  car->gameObject().getComponent<inputManager>()->acceleration = -1;  // its input brakes
  frames(2);
  EXPECT_TRUE(car->lit());
  EXPECT_EQ(car->brakeLights->getColor("_EmissionColor").r, carEffects::kLightsOn.r);
  EXPECT_FALSE(ai.back()->lit()) << "the others race on, dark";
}

}  // namespace
}  // namespace game::test
