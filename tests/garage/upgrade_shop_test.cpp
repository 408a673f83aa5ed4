// The upgrade shop's rows, purchases and switches, and the upgrade component's storing.
#include <gtest/gtest.h>

#include "garage/garage_fixture.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

// Runs the upgrade shop on the fixture's garage and checks three things against each other: the
// buttons on show, the money and levels in the store, and the parts on the shown car. openShop()
// goes through the browse screen into the shop; labels() and xs() read the level row afresh on
// each call, and click() also runs the frame that clears the old row. Levels are stored under the
// car's name plus the kind, as in "BlueengineUpgrade", so a test can set one before loading or
// read it back after a purchase. The last tests use carModifier directly or look only at the car.
class UpgradeShopTest : public GarageTest {
 protected:
  GarageView openShop() {
    GarageView v = load();
    v.menu->DeafaultCanvasStartButton();
    v.menu->upgradesCanvasButton();
    frame();
    return v;
  }
  std::vector<std::string> labels(const GarageView& v) {
    std::vector<std::string> out;
    for (auto& b : levelRow(v)) out.push_back(b.label);
    return out;
  }
  std::vector<float> xs(const GarageView& v) {
    std::vector<float> out;
    for (auto& b : levelRow(v)) out.push_back(b.x);
    return out;
  }
  // The level is the button's place in the row, counted from 0. at() throws for a place that does
  // not exist, so a short row fails the test.
  void click(const GarageView& v, int level) {
    levelRow(v).at(level).button->click();
    frame();  // the old row goes at the end of the frame
  }
  carModifier& blueTemplate() { return *engine.findTemplate("car0")->getComponent<carModifier>(); }
};

TEST_F(UpgradeShopTest, TheKindRowShowsTheOfferedKindsLeftToRight) {
  GarageView v = openShop();  // Blue offers engine, nitrous and paint
  EXPECT_TRUE(v.kinds[profile::kEngine]->activeSelf());
  EXPECT_TRUE(v.kinds[profile::kNitrus]->activeSelf());
  EXPECT_TRUE(v.kinds[profile::kColor]->activeSelf());
  EXPECT_FALSE(v.kinds[profile::kSpoiler]->activeSelf());
  EXPECT_FALSE(v.kinds[profile::kHandling]->activeSelf());
  // Offered kinds are packed from -520 in steps of 210 with no gaps for the missing ones: paint,
  // third here, lands at -520 + 2 * 210 = -100.
  EXPECT_EQ(v.kinds[profile::kEngine]->transform().localPosition().x, -520);
  EXPECT_EQ(v.kinds[profile::kNitrus]->transform().localPosition().x, -310);
  EXPECT_EQ(v.kinds[profile::kColor]->transform().localPosition().x, -100);
}

TEST_F(UpgradeShopTest, ALevelIsBoughtWithMoneyAndLowerOnesAreSwitchedToForFree) {
  store().setInt(profile::kCurrency, 300);
  GarageView v = openShop();
  v.shop->engineUpgradeButton();
  EXPECT_EQ(labels(v), (std::vector<std::string>{"selected", "100", "250", "400"}));
  EXPECT_EQ(xs(v), (std::vector<float>{-520, -310, -100, 110}));
  EXPECT_FALSE(v.exit->activeSelf());
  EXPECT_FALSE(v.kinds[profile::kEngine]->activeSelf());
  v.shop->engineUpgradeButton();  // its own row is shown: nothing
  EXPECT_EQ(levelRow(v).size(), 4u);

  // 300 - 250 leaves 50. Level 1 was never paid for, yet it becomes owned along with the level
  // above it.
  click(v, 2);
  EXPECT_EQ(store().getInt(profile::kCurrency), 50);
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 2);
  EXPECT_EQ(labels(v), (std::vector<std::string>{"owned", "owned", "selected", "400"}));
  // Counts the objects under the row's parent, so buttons left over from the old row would show up
  // here as a larger number.
  EXPECT_EQ(v.levels->transform().childCount(), 4u);
  EXPECT_EQ(v.money->text, "$50");  // the menu's labels follow the shop's purchases
  EXPECT_EQ(v.shopMoney->text, "$50");

  // Going down to an owned level costs nothing, and level 2 stays owned, so the 50 is still there
  // at the check further down.
  click(v, 1);
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 1);
  EXPECT_EQ(labels(v), (std::vector<std::string>{"owned", "selected", "owned", "400"}));
  click(v, 0);
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 0);
  click(v, 3);  // 400 with 50: nothing
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 0);
  EXPECT_EQ(store().getInt(profile::kCurrency), 50);

  v.shop->backButton();
  frame();
  EXPECT_TRUE(levelRow(v).empty());
  EXPECT_EQ(v.levels->transform().childCount(), 0u);
  EXPECT_TRUE(v.exit->activeSelf());
  EXPECT_TRUE(v.kinds[profile::kEngine]->activeSelf());
  v.shop->backButton();  // no row shown: nothing
  EXPECT_TRUE(v.exit->activeSelf());
}

TEST_F(UpgradeShopTest, AFreshTemplateShowsConfiguredPricesBelowTheStoredLevel) {
  store().setInt("BlueengineUpgrade", 2);
  store().setInt(profile::kCurrency, 1000);
  GarageView v = openShop();
  v.shop->engineUpgradeButton();
  // The stored 2 selects its button but does not clear the prices below it: level 1 still shows
  // its configured 100, because only applying a changed level in this run sets lower prices to 0.
  EXPECT_EQ(labels(v), (std::vector<std::string>{"owned", "100", "selected", "400"}));
  click(v, 1);  // below the stored level and not free: nothing
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 2);
  EXPECT_EQ(store().getInt(profile::kCurrency), 1000);
  click(v, 3);
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 3);
  EXPECT_EQ(store().getInt(profile::kCurrency), 600);
}

TEST_F(UpgradeShopTest, BuyingPaintOnAFreshTemplateKeepsTheStoredEngineLevel) {
  // Set before the shop opens and never touched there, so the check after the paint purchase fails
  // if buying one kind writes a stale level for another.
  store().setInt("BlueengineUpgrade", 2);
  GarageView v = openShop();
  v.shop->colorUpgradeButton();
  click(v, 1);  // paint level 1 is free on Blue
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 2);
  EXPECT_EQ(store().getInt("BluecolorUpgrade"), 1);
  // The shown car puts the new paint on in its next frame.
  frame();
  sk::GameObject* shown = engine.scene().findWithTag("Player");
  // Compares material pointers, so the body must carry the very material paintOf(1) returns, not
  // one that looks like it.
  EXPECT_EQ(shown->transform()
                .find("body")
                ->gameObject()
                .getComponent<sk::MeshRenderer>()
                ->sharedMaterial(),
            paintOf(1).get());
}

TEST_F(UpgradeShopTest, TheShopFollowsTheCarChosenWhenItOpens) {
  GarageView v = openShop();
  v.menu->DeafaultCanvasStartButton();
  v.menu->rightButton();  // Red offers all six kinds
  v.menu->upgradesCanvasButton();
  frame();
  // All six kinds fill the same grid, the last at -520 + 5 * 210 = 530.
  std::vector<float> want = {-520, -310, -100, 110, 320, 530};
  const char* order[] = {profile::kEngine, profile::kHandling, profile::kNitrus,
                         profile::kWheel,  profile::kSpoiler,  profile::kColor};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(v.kinds[order[i]]->activeSelf()) << order[i];
    EXPECT_EQ(v.kinds[order[i]]->transform().localPosition().x, want[i]) << order[i];
  }
  // Grey has no upgrade component: the shop offers nothing and says why once.
  v.menu->DeafaultCanvasStartButton();
  // Capturing starts before the car changes, so a message logged while choosing Grey counts as
  // well as one logged when the shop opens.
  sk::test::LogCapture log;
  v.menu->rightButton();
  v.menu->upgradesCanvasButton();
  frame();
  EXPECT_EQ(log.count("has no carModifier"), 1);
  for (auto& [word, button] : v.kinds) EXPECT_FALSE(button->activeSelf()) << word;
  v.shop->engineUpgradeButton();
  EXPECT_TRUE(levelRow(v).empty());
}

// carModifier on its own.
TEST_F(UpgradeShopTest, ApplyUpgradesStoresTheOneChangedLevelAndMarksLowerLevelsOwned) {
  load();
  carModifier& m = blueTemplate();
  // Brings in the stored levels first, so that the next call has nothing that differs from the
  // store.
  m.loadLevels();
  m.applyUpgrades();  // nothing changed: nothing written
  EXPECT_FALSE(store().hasKey("BlueengineUpgrade"));
  EXPECT_FALSE(store().hasKey("BluecolorUpgrade"));
  // Going to level 2 sets the prices of levels 1 and 2 to 0 and leaves level 3 at 400.
  m.I_engineUpgrade = 2;
  m.applyUpgrades();
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 2);
  EXPECT_EQ(m.P_engineUpgrade, (std::vector<int>{0, 0, 0, 400}));
  // Level 0 changes no prices.
  m.P_engineUpgrade = {0, 100, 200, 300};
  m.I_engineUpgrade = 0;
  m.applyUpgrades();
  EXPECT_EQ(store().getInt("BlueengineUpgrade"), 0);
  EXPECT_EQ(m.P_engineUpgrade, (std::vector<int>{0, 100, 200, 300}));
}

TEST_F(UpgradeShopTest, TheShownCarShowsExactlyTheStoredSpoilerAndPaint) {
  // Three prices make levels 0 to 2, matched by the objects spoiler0 to spoiler2. The entry has to
  // be changed before load().
  catalogue[0].spoiler = {0, 50, 90};
  store().setInt("BluespoilerUpgrade", 2);
  store().setInt("BluecolorUpgrade", 2);
  load();
  frame();
  // The same car is read before and after the store changes, so the later checks show that the
  // live car switches its parts without being built again.
  sk::Transform& car = engine.scene().findWithTag("Player")->transform();
  EXPECT_FALSE(car.find("spoiler0")->gameObject().activeSelf());
  EXPECT_FALSE(car.find("spoiler1")->gameObject().activeSelf());
  EXPECT_TRUE(car.find("spoiler2")->gameObject().activeSelf());
  EXPECT_EQ(car.find("body")->gameObject().getComponent<sk::MeshRenderer>()->sharedMaterial(),
            paintOf(2).get());
  // Every frame in the garage: a level stored elsewhere shows at once.
  store().setInt("BluespoilerUpgrade", 0);
  frame();
  EXPECT_TRUE(car.find("spoiler0")->gameObject().activeSelf());
  EXPECT_FALSE(car.find("spoiler2")->gameObject().activeSelf());
}

TEST_F(UpgradeShopTest, ACarWithoutSpoilersKeepsItsObjectsWhateverIsStored) {
  catalogue[0].spoiler = {0, 50};
  // Were the stored level 1 applied, spoiler0 would be hidden; since the kind is not offered, both
  // objects stay active.
  catalogue[0].spoilerOffered = false;
  store().setInt("BluespoilerUpgrade", 1);
  load();
  frame();
  sk::Transform& car = engine.scene().findWithTag("Player")->transform();
  EXPECT_TRUE(car.find("spoiler0")->gameObject().activeSelf());
  EXPECT_TRUE(car.find("spoiler1")->gameObject().activeSelf());
}

TEST_F(UpgradeShopTest, AStoredLevelOutsideItsTableShowsLevelZeroAndStaysStored) {
  store().setInt("BluecolorUpgrade", 7);
  sk::test::LogCapture log;
  load();
  frame();
  // The second frame gives the message a chance to repeat, which the count of 1 below rules out.
  frame();
  sk::Transform& car = engine.scene().findWithTag("Player")->transform();
  EXPECT_EQ(car.find("body")->gameObject().getComponent<sk::MeshRenderer>()->sharedMaterial(),
            paintOf(0).get());
  EXPECT_EQ(log.count("colorUpgrade level 7"), 1);  // once, not every frame
  EXPECT_EQ(store().getInt("BluecolorUpgrade"), 7);
}

}  // namespace
}  // namespace game::test
