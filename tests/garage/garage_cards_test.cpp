// The garage's cards on the shipped garage scene (the store in a temporary folder): the shown
// car's stats from its drivetrain and stored upgrades, what each shop button gives, and each
// track's picture and length from the race scene's own waypoints.
#include <gtest/gtest.h>

#include <cmath>

#include "garage/CarUpgrades.h"
#include "garage/awakeManager.h"
#include "garage/carStats.h"
#include "garage/profile.h"
#include "garage/upgradeLabels.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/io/asset_files.h"
#include "platform/ui/polyline.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/prefs_dir.h"
#include "vehicle/controller.h"
#include "vehicle/trackWaypoints.h"

namespace game::test {
namespace {

struct GarageCards : ::testing::Test {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  awakeManager* menu = nullptr;

  void SetUp() override {
    engine.setService(&prefs.store);
    sk::installAssetFiles(engine);
    ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
    menu = engine.scene().findObjectOfType<awakeManager>(true);
    ASSERT_NE(menu, nullptr);
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  std::string text(const std::string& path) {
    sk::GameObject* o = engine.scene().find(path);
    return o ? o->getComponent<sk::Text>()->text : "(missing " + path + ")";
  }
  const sk::GameObject& car(const std::string& name) {
    for (auto& c : menu->listOfVehicles->vehicles)
      if (c->getComponent<controller>()->carName == name) return *c;
    throw std::runtime_error("no car " + name);
  }
};

TEST_F(GarageCards, StatsComeFromTheDrivetrainAndTheStoredUpgrades) {
  const sk::GameObject& comet = car("Comet");
  const controller& c = *comet.getComponent<controller>();
  carStats s = statsOf(comet, &prefs.store);
  // Top gear at the rev limit: the engine turns 1000 rpm above the wheels' geared speed.
  float wheelRpm = (c.maxRPM - 1000) / (3.6f * c.gears.back());
  EXPECT_NEAR(s.topSpeedKph, wheelRpm * 2 * M_PI * 0.34 / 60 * 3.6, 0.5);
  // The dearest car outruns the free one on every bar but handling (it is heavier).
  carStats phantom = statsOf(car("Phantom"), &prefs.store);
  EXPECT_GT(phantom.topSpeedBar(), s.topSpeedBar());
  EXPECT_GT(phantom.accelerationBar(), s.accelerationBar());
  EXPECT_LT(phantom.handling, s.handling);
  for (float bar : {s.topSpeedBar(), s.accelerationBar(), s.handlingBar()}) {
    EXPECT_GT(bar, 0.2f);
    EXPECT_LT(bar, 1);
  }
  // An engine two levels up pulls 20 % harder; a stored level outside the table races (and
  // shows) level 0.
  prefs.store.setInt(profile::levelKey("Comet", profile::kEngine), 2);
  EXPECT_NEAR(statsOf(comet, &prefs.store).zeroTo100, s.zeroTo100 / 1.2f, 0.01);
  prefs.store.setInt(profile::levelKey("Comet", profile::kEngine), 99);
  EXPECT_FLOAT_EQ(statsOf(comet, &prefs.store).zeroTo100, s.zeroTo100);
  // Something that is not a car has no stats.
  sk::GameObject& box = engine.scene().createObject("box");
  EXPECT_EQ(statsOf(box, &prefs.store).topSpeedKph, 0);
}

TEST_F(GarageCards, TheCardFollowsTheShownCarItsPriceAndOwnership) {
  menu->DeafaultCanvasStartButton();
  menu->rightButton();
  frames(1);
  const controller& shown = *menu->listOfVehicles->vehicles[1]->getComponent<controller>();
  EXPECT_EQ(text("menu/browse/card/name"), shown.carName);
  EXPECT_EQ(text("menu/browse/card/price"), profile::moneyText(shown.carPrice));
  EXPECT_NE(text("menu/browse/card/topSpeedValue").find(" km/h"), std::string::npos);
  auto* bar = engine.scene().find("menu/browse/card/topSpeed")->getComponent<sk::Slider>();
  EXPECT_NEAR(bar->value(), statsOf(*menu->listOfVehicles->vehicles[1], &prefs.store).topSpeedBar(),
              1e-5);
  prefs.store.setInt(profile::kCurrency, shown.carPrice);
  menu->BuyButton();
  frames(1);
  EXPECT_EQ(text("menu/browse/card/price"), "OWNED");
}

TEST_F(GarageCards, EachShopButtonSaysWhatItsLevelGives) {
  menu->DeafaultCanvasStartButton();
  menu->rightButton();  // a car with engine levels
  prefs.store.setInt(
      profile::levelKey(menu->listOfVehicles->vehicles[1]->getComponent<controller>()->carName,
                        profile::kEngine),
      1);
  menu->upgradesCanvasButton();
  frames(1);
  EXPECT_EQ(text("menu/shop/kinds/engineUpgrade/gain"), "Level 1 of 3");
  auto* shop = engine.scene().findObjectOfType<CarUpgrades>();
  shop->engineUpgradeButton();
  frames(1);
  ASSERT_EQ(shop->generatedArray.size(), 4u);
  auto child = [&](int level, const char* name) {
    return shop->generatedArray[level]
        ->transform()
        .find(name)
        ->gameObject()
        .getComponent<sk::Text>()
        ->text;
  };
  EXPECT_EQ(child(2, "label"), "Engine 2");
  EXPECT_EQ(child(2, "gain"), "+20 % power");
  EXPECT_EQ(child(0, "gain"), "as delivered");
  EXPECT_EQ(child(1, "price"), "selected");  // the shop's own line stays
  const std::pair<const char*, const char*> gains[] = {{profile::kHandling, "+12 % side grip"},
                                                       {profile::kWheel, "+10 % grip"},
                                                       {profile::kNitrus, "+5.0 s nitro"},
                                                       {profile::kSpoiler, "wing style 2"}};
  for (auto [kind, gain] : gains) EXPECT_EQ(upgradeLabels::gainOf(kind, 2), gain) << kind;
}

TEST_F(GarageCards, EachTrackCardShowsTheTracksShapeAndLength) {
  menu->startGameButton();
  for (const char* map : {"superMarioMap", "ComunityMap"}) {
    SCOPED_TRACE(map);
    sk::GameObject* card = engine.scene().find(std::string("menu/maps/") + map);
    ASSERT_NE(card, nullptr);
    const auto& picture =
        card->transform().find("picture")->gameObject().getComponent<sk::Polyline>()->points;
    EXPECT_GT(picture.size(), 40u);
    for (sk::Vec2 p : picture) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 1);
    }
    // The length is the race scene's own loop of nodes.
    std::unique_ptr<sk::Scene> race;
    ASSERT_EQ(engine.buildScene(map, race).status, sk::LoadStatus::Loaded);
    float metres = 0;
    sk::GameObject* path = nullptr;
    for (sk::GameObject* o : race->roots())
      if (o->tag == "path") path = o;
    ASSERT_NE(path, nullptr);
    const auto& nodes = path->transform().children();
    for (size_t i = 0; i < nodes.size(); ++i)
      metres +=
          glm::length(nodes[(i + 1) % nodes.size()]->localPosition() - nodes[i]->localPosition());
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.1f km a lap", metres / 1000);
    EXPECT_EQ(card->transform().find("length")->gameObject().getComponent<sk::Text>()->text,
              expected);
  }
}

}  // namespace
}  // namespace game::test
