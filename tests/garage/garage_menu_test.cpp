// The profile keys and the garage menu: screens, browsing, buying, map loads and bad input.
#include <gtest/gtest.h>

#include "garage/garage_fixture.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

// Checks the profile helpers on a bare store, then the menu on the garage built in code. The menu
// tests put money or a car number in the store, call load(), invoke the button handlers directly
// and compare labels, active screens and stored values. The store is shared with the menu, so a
// test can also change it between two presses. Map loads need one more frame before the new scene
// is active.
TEST(ProfileKeys, AreTheCarsNameAndTheKindWordJoined) {
  EXPECT_EQ(profile::levelKey("Blue", profile::kEngine), "BlueengineUpgrade");
  EXPECT_EQ(profile::levelKey("Blue", profile::kNitrus), "BluenitrusUpgrade");
  EXPECT_EQ(profile::moneyText(1500), "$1500");
  EXPECT_EQ(profile::moneyText(0), "$0");
}

// The value has to equal the key, so "yes" stored under Red does not make it owned.
TEST(ProfileKeys, OwnershipIsTheNameStoredUnderItself) {
  sk::test::PrefsDir dir;
  EXPECT_FALSE(profile::isOwned(dir.store, "Blue"));
  profile::markOwned(dir.store, "Blue");
  EXPECT_EQ(dir.store.getString("Blue"), "Blue");
  EXPECT_TRUE(profile::isOwned(dir.store, "Blue"));
  EXPECT_FALSE(profile::isOwned(dir.store, "Blue2"));  // a renamed car is not owned
  dir.store.setString("Red", "yes");
  EXPECT_FALSE(profile::isOwned(dir.store, "Red"));
}

using GarageMenuTest = GarageTest;

// An empty store reads as no money and car 0. A price of 0 does not count as ownership: the buy
// button shows and the start button stays hidden until the car is bought.
TEST_F(GarageMenuTest, ANewProfileShowsNoMoneyAndTheFirstCarNotOwned) {
  GarageView v = load();
  EXPECT_TRUE(v.defaultScreen->activeSelf());
  EXPECT_FALSE(v.browseScreen->activeSelf());
  EXPECT_FALSE(v.mapScreen->activeSelf());
  EXPECT_EQ(v.money->text, "$0");
  EXPECT_EQ(v.shopMoney->text, "$0");
  EXPECT_EQ(v.browseMoney->text, "$0");
  EXPECT_EQ(v.status->text, "Blue $ 0");
  EXPECT_TRUE(v.buy->activeSelf());
  EXPECT_FALSE(v.start->activeSelf());
  sk::GameObject* shown = engine.scene().findWithTag("Player");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name, "Blue");
  EXPECT_EQ(shown->transform().parent(), nullptr);  // the first car stands on its own
}

// Money of 0 covers a price of 0, so the purchase goes through, records the ownership and leaves
// the balance alone.
TEST_F(GarageMenuTest, TheFreeFirstCarIsBoughtWithNoMoney) {
  GarageView v = load();
  v.menu->BuyButton();
  EXPECT_EQ(v.status->text, "Owned");
  EXPECT_TRUE(v.start->activeSelf());
  EXPECT_FALSE(v.buy->activeSelf());
  EXPECT_EQ(store().getString("Blue"), "Blue");
  EXPECT_EQ(store().getInt(profile::kCurrency), 0);
}

TEST_F(GarageMenuTest, BrowsingStoresTheCarAtOnceAndStopsAtBothEnds) {
  GarageView v = load();
  v.menu->leftButton();
  // Asks for the key and not its value, because a stored 0 would look the same as nothing stored.
  EXPECT_EQ(store().hasKey(profile::kPointer), false);  // at 0 nothing happens
  v.menu->rightButton();
  EXPECT_EQ(store().getInt(profile::kPointer), 1);
  EXPECT_EQ(v.status->text, "Red $ 2500");
  EXPECT_FALSE(v.start->activeSelf());
  EXPECT_TRUE(v.buy->activeSelf());
  v.menu->rightButton();
  v.menu->rightButton();  // at the last car: no wrap
  EXPECT_EQ(store().getInt(profile::kPointer), 2);
  // Cars replaced while browsing are gone after a frame; the count of one below relies on that.
  frame();
  auto shown = engine.scene().findGameObjectsWithTag("Player");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->name, "Grey");
  // A browsed car turns with the turntable.
  EXPECT_EQ(shown[0]->transform().parent(), &v.turntable->transform());
  // The car is a child of the turntable, so turning the parent by 40 degrees must appear in the
  // car's world angle.
  v.turntable->transform().setRotation(sk::angleAxis(40.0f, sk::Vec3(0, 1, 0)));
  EXPECT_NEAR(shown[0]->transform().eulerAngles().y, 40, 1e-3);
}

TEST_F(GarageMenuTest, BuyingNeedsTheWholePriceAndExactMoneyLeavesNothing) {
  // One short of Red's price of 2500: the press must change neither money, ownership nor label.
  store().setInt(profile::kCurrency, 2499);
  GarageView v = load();
  v.menu->rightButton();
  v.menu->BuyButton();
  EXPECT_EQ(store().getInt(profile::kCurrency), 2499);
  EXPECT_FALSE(store().hasKey("Red"));
  EXPECT_EQ(v.status->text, "Red $ 2500");
  // Written straight into the store after the load, so the purchase succeeds only if the handler
  // reads the balance at the press.
  store().setInt(profile::kCurrency, 2500);
  v.menu->BuyButton();
  EXPECT_EQ(store().getInt(profile::kCurrency), 0);
  EXPECT_EQ(v.status->text, "Owned");
  EXPECT_EQ(v.browseMoney->text, "$0");
  EXPECT_EQ(v.money->text, "$0");  // the other money labels follow the purchase
  EXPECT_EQ(v.shopMoney->text, "$0");
}

TEST_F(GarageMenuTest, ScreenSwitchesSetExactlyTheirScreens) {
  GarageView v = load();
  v.menu->DeafaultCanvasStartButton();
  EXPECT_FALSE(v.defaultScreen->activeSelf());
  EXPECT_TRUE(v.browseScreen->activeSelf());
  v.menu->upgradesCanvasButton();
  EXPECT_TRUE(v.shopScreen->activeSelf());
  EXPECT_FALSE(v.browseScreen->activeSelf());
  v.menu->DeafaultCanvasStartButton();  // the shop's exit
  EXPECT_FALSE(v.shopScreen->activeSelf());
  EXPECT_TRUE(v.browseScreen->activeSelf());
  v.menu->vehicleSelectCanvasStartButton();
  EXPECT_TRUE(v.defaultScreen->activeSelf());
  EXPECT_FALSE(v.browseScreen->activeSelf());
  v.menu->startGameButton();
  EXPECT_TRUE(v.mapScreen->activeSelf());
  EXPECT_FALSE(v.defaultScreen->activeSelf());
  v.menu->loadComunityMap();
  // The handler only requests the map; the switch happens in the next frame.
  EXPECT_EQ(engine.pendingScene(), "ComunityMap");
  frame();
  EXPECT_EQ(engine.activeSceneName(), "ComunityMap");
}

TEST_F(GarageMenuTest, TheMarioMapLoadsByName) {
  GarageView v = load();
  v.menu->loadMarioMap();
  frame();
  EXPECT_EQ(engine.activeSceneName(), "superMarioMap");
}

TEST_F(GarageMenuTest, AStoredCarOutsideTheCatalogueShowsCarZeroUntilThePlayerBrowses) {
  store().setInt(profile::kPointer, -1);
  {
    // The capture starts before load(), since the warning is logged during it. The block ends this
    // capture before the second one begins.
    sk::test::LogCapture log;
    load();
    EXPECT_GE(log.count("stored car number -1"), 1);
  }
  store().setInt(profile::kPointer, 99);
  sk::test::LogCapture log;
  GarageView v = load();
  EXPECT_GE(log.count("stored car number 99"), 1);
  EXPECT_EQ(engine.scene().findWithTag("Player")->name, "Blue");
  EXPECT_EQ(v.status->text, "Blue $ 0");
  // Falling back to car 0 does not overwrite the stored number. Browsing right then counts from
  // the car shown, giving 1 and not 100.
  EXPECT_EQ(store().getInt(profile::kPointer), 99);
  v.menu->rightButton();
  EXPECT_EQ(store().getInt(profile::kPointer), 1);
}

}  // namespace
}  // namespace game::test
