// The profile keys and the garage menu: a table of profiles and clicks with the screen, the car
// and the store they leave; the status line, the turntable, map loads and bad input.
#include <gtest/gtest.h>

#include <algorithm>

#include "garage/garage_fixture.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

// An upgrade key is the car's name and the kind's word with nothing between them. The expected
// keys are written out in full, because a level stored under one spelling is not found under
// another.
TEST(ProfileKeys, AreTheCarsNameAndTheKindWordJoined) {
  EXPECT_EQ(profile::levelKey("Blue", profile::kEngine), "BlueengineUpgrade");
  EXPECT_EQ(profile::levelKey("Blue", profile::kNitrus), "BluenitrusUpgrade");
  EXPECT_EQ(profile::moneyText(1500), "$1500");
  EXPECT_EQ(profile::moneyText(0), "$0");
}

// Owning a car means that the store holds the car's name as the value under that same name, so the
// key and the value must both match.
TEST(ProfileKeys, OwnershipIsTheNameStoredUnderItself) {
  sk::test::PrefsDir dir;
  EXPECT_FALSE(profile::isOwned(dir.store, "Blue"));
  profile::markOwned(dir.store, "Blue");
  EXPECT_EQ(dir.store.getString("Blue"), "Blue");
  EXPECT_TRUE(profile::isOwned(dir.store, "Blue"));
  EXPECT_FALSE(profile::isOwned(dir.store, "Blue2"));  // a renamed car is not owned
  // A value under the car's key is not enough: "yes" differs from "Red", so the car does not count
  // as owned.
  dir.store.setString("Red", "yes");
  EXPECT_FALSE(profile::isOwned(dir.store, "Red"));
}

using GarageMenuTest = GarageTest;

using Click = void (awakeManager::*)();

// A profile (money, the stored car; -1: none stored), the buttons pressed in order, and what the
// garage then holds: the screen shown, the car on show, what is stored and which buttons show.
struct MenuCase {
  const char* what;
  // Zero writes no money key at all, so those rows also cover a store that has never held money.
  int money;
  int pointer;
  std::vector<Click> clicks;
  // Compared with the joined names of all active screens, so a second screen left on fails the row
  // as well.
  const char* screen;
  const char* shown;
  int storedPointer;  // -1: none stored
  int storedMoney;
  // Cars left out of this list must not be owned; the loop checks Blue, Red and Grey in each row.
  std::vector<const char*> owned;
  // In each row exactly one of the two shows: buy while the car on show is not owned, start once
  // it is.
  bool buyShown, startShown;
  bool onTurntable;  // the shown car turns with the turntable (a browsed car)
};

// kBrowse has two uses: it opens the browse screen from the default one and is also the shop's
// exit, as the row that presses it twice shows.
constexpr Click kRight = &awakeManager::rightButton, kLeft = &awakeManager::leftButton,
                kBuy = &awakeManager::BuyButton, kBrowse = &awakeManager::DeafaultCanvasStartButton,
                kShop = &awakeManager::upgradesCanvasButton,
                kBack = &awakeManager::vehicleSelectCanvasStartButton,
                kMaps = &awakeManager::startGameButton;

// The rows rest on a catalogue of Blue (0, free), Red (1, $2500) and Grey (2). With $2499 buying
// Red changes nothing; with $2500 it leaves 0. Three presses of right go 0, 1, 2 and stay at 2.
// Only browsing to another car writes the stored number: left at the first car, or buying it,
// leaves none stored.
std::vector<MenuCase> menuCases() {
  return {
      {"a new profile", 0, -1, {}, "default", "Blue", -1, 0, {}, true, false, false},
      {"the free first car bought with no money",
       0,
       -1,
       {kBuy},
       "default",
       "Blue",
       -1,
       0,
       {"Blue"},
       false,
       true,
       false},
      {"left at the first car does nothing",
       0,
       -1,
       {kLeft},
       "default",
       "Blue",
       -1,
       0,
       {},
       true,
       false,
       false},
      {"right stores the car at once",
       0,
       -1,
       {kRight},
       "default",
       "Red",
       1,
       0,
       {},
       true,
       false,
       true},
      {"right past the last car stops there",
       0,
       -1,
       {kRight, kRight, kRight},
       "default",
       "Grey",
       2,
       0,
       {},
       true,
       false,
       true},
      {"a dollar short buys nothing",
       2499,
       -1,
       {kRight, kBuy},
       "default",
       "Red",
       1,
       2499,
       {},
       true,
       false,
       true},
      {"the exact price leaves nothing",
       2500,
       -1,
       {kRight, kBuy},
       "default",
       "Red",
       1,
       0,
       {"Red"},
       false,
       true,
       true},
      {"a stored car outside the catalogue shows the first",
       0,
       99,
       {},
       "default",
       "Blue",
       99,
       0,
       {},
       true,
       false,
       false},
      {"browsing from a bad stored car starts at the first",
       0,
       99,
       {kRight},
       "default",
       "Red",
       1,
       0,
       {},
       true,
       false,
       true},
      {"start opens the browse screen",
       0,
       -1,
       {kBrowse},
       "browse",
       "Blue",
       -1,
       0,
       {},
       true,
       false,
       false},
      {"the shop from the browse screen",
       0,
       -1,
       {kBrowse, kShop},
       "shop",
       "Blue",
       -1,
       0,
       {},
       true,
       false,
       false},
      {"the shop's exit back to browsing",
       0,
       -1,
       {kBrowse, kShop, kBrowse},
       "browse",
       "Blue",
       -1,
       0,
       {},
       true,
       false,
       false},
      {"back from browsing",
       0,
       -1,
       {kBrowse, kBack},
       "default",
       "Blue",
       -1,
       0,
       {},
       true,
       false,
       false},
      {"the maps", 0, -1, {kMaps}, "maps", "Blue", -1, 0, {}, true, false, false},
  };
}

// The names of the screens that are active, joined; exactly one in every case.
std::string activeScreens(const GarageView& v) {
  std::string out;
  // activeSelf reads each screen's own switch, whatever state its parents are in.
  const std::pair<const char*, sk::GameObject*> screens[] = {{"default", v.defaultScreen},
                                                             {"browse", v.browseScreen},
                                                             {"shop", v.shopScreen},
                                                             {"maps", v.mapScreen}};
  for (auto& [name, o] : screens)
    if (o->activeSelf()) out += (out.empty() ? "" : "+") + std::string(name);
  return out;
}

TEST_F(GarageMenuTest, ClicksFromAProfileLeaveTheScreenTheCarAndTheStore) {
  for (const MenuCase& c : menuCases()) {
    SCOPED_TRACE(c.what);
    // The rows share one store, so each starts by emptying it; the profile must then be written
    // before load(), which builds the garage from it.
    store().deleteAll();
    if (c.money) store().setInt(profile::kCurrency, c.money);
    if (c.pointer >= 0) store().setInt(profile::kPointer, c.pointer);
    GarageView v = load();
    // The clicks are direct calls with no frame between them, so each one must leave the menu
    // ready for the next.
    for (Click click : c.clicks) (v.menu->*click)();
    frame();
    EXPECT_EQ(activeScreens(v), c.screen);
    auto shown = engine.scene().findGameObjectsWithTag("Player");
    // An assertion, since shown[0] is read next and an empty list has no such element. Two cars
    // would mean that browsing left the old one behind.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->name, c.shown);
    EXPECT_EQ(shown[0]->transform().parent() == &v.turntable->transform(), c.onTurntable);
    // hasKey tells a missing number from a stored 0, which is a real car; a missing one becomes
    // the table's -1.
    EXPECT_EQ(store().hasKey(profile::kPointer) ? store().getInt(profile::kPointer) : -1,
              c.storedPointer);
    EXPECT_EQ(store().getInt(profile::kCurrency), c.storedMoney);
    for (const char* car : {"Blue", "Red", "Grey"}) {
      // The names are compared as strings, because comparing two const char* would compare
      // addresses.
      bool owned = std::find_if(c.owned.begin(), c.owned.end(), [&](const char* o) {
                     return std::string(o) == car;
                   }) != c.owned.end();
      EXPECT_EQ(profile::isOwned(store(), car), owned) << car;
    }
    EXPECT_EQ(v.buy->activeSelf(), c.buyShown);
    EXPECT_EQ(v.start->activeSelf(), c.startShown);
    // Every money label shows what is stored.
    for (sk::Text* label : {v.money, v.shopMoney, v.browseMoney})
      EXPECT_EQ(label->text, profile::moneyText(c.storedMoney));
  }
}

// The line under the car: its name and price until it is owned.
TEST_F(GarageMenuTest, TheStatusLineNamesTheCarAndItsPriceUntilItIsOwned) {
  // Exactly Red's price, so the purchase below goes through and the line can change to "Owned".
  store().setInt(profile::kCurrency, 2500);
  GarageView v = load();
  EXPECT_EQ(v.status->text, "Blue $ 0");
  v.menu->rightButton();
  EXPECT_EQ(v.status->text, "Red $ 2500");
  v.menu->BuyButton();
  EXPECT_EQ(v.status->text, "Owned");
}

// A browsed car turns with the turntable.
TEST_F(GarageMenuTest, ABrowsedCarTurnsWithTheTurntable) {
  // The car shown at load does not hang under the turntable, so the test has to browse to one
  // first.
  GarageView v = load();
  v.menu->rightButton();
  frame();
  sk::GameObject* shown = engine.scene().findWithTag("Player");
  // No frame runs between this turn and the reading, so the car's 40 degrees can only come from
  // its parent.
  v.turntable->transform().setRotation(sk::angleAxis(40.0f, sk::Vec3(0, 1, 0)));
  EXPECT_NEAR(shown->transform().eulerAngles().y, 40, 1e-3);
}

// A map button loads its scene by name at the end of the frame.
TEST_F(GarageMenuTest, EachMapButtonLoadsItsScene) {
  const std::pair<Click, const char*> maps[] = {{&awakeManager::loadComunityMap, "ComunityMap"},
                                                {&awakeManager::loadMarioMap, "superMarioMap"}};
  for (auto& [click, scene] : maps) {
    SCOPED_TRACE(scene);
    // Loaded afresh for each map, since the pass before ended in another scene.
    GarageView v = load();
    v.menu->startGameButton();
    (v.menu->*click)();
    // The click only records the request; the active scene changes during the next frame().
    EXPECT_EQ(engine.pendingScene(), scene);
    frame();
    EXPECT_EQ(engine.activeSceneName(), scene);
  }
}

TEST_F(GarageMenuTest, AStoredCarOutsideTheCatalogueShowsCarZeroUntilThePlayerBrowses) {
  // A -1 really written to the store, unlike the table above, where -1 means that no number is
  // stored.
  store().setInt(profile::kPointer, -1);
  {
    // The inner block ends this capture before the second one starts, so each warning is looked
    // for in its own log.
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
  // Showing the first car instead does not rewrite the bad number.
  EXPECT_EQ(store().getInt(profile::kPointer), 99);
  // Right counts from the car on show, 0, and not from the stored 99, so 1 is stored.
  v.menu->rightButton();
  EXPECT_EQ(store().getInt(profile::kPointer), 1);
}

}  // namespace
}  // namespace game::test
