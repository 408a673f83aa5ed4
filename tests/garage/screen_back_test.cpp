// Back (Escape, pad B) on the real garage: every screen goes back to the one before it, and the
// main screen asks before the game quits.
#include <gtest/gtest.h>

#include "garage/CarUpgrades.h"
#include "garage/awakeManager.h"
#include "garage/buyHint.h"
#include "garage/profile.h"
#include "garage/screenBack.h"
#include "garage/vehicleList.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/ui/button.h"
#include "support/prefs_dir.h"
#include "vehicle/controller.h"

namespace game::test {
namespace {

// Plays the real garage scene by sending key events and calling the menu's button methods, then
// reads which canvases are active. The fixture registers the store and the input before it loads
// the scene, and each test runs frames by hand, because a key press or a changed balance shows its
// effect only after a frame. The later tests check the missing-money hint, first as plain text
// from numbers, then on the browse screen together with the buy button.
struct GarageBack : ::testing::Test {
  sk::test::PrefsDir prefs;
  sk::Input input;
  // Declared after prefs and input, so it is destroyed before the two objects whose pointers it
  // was given.
  sk::Engine engine;
  awakeManager* menu = nullptr;

  void SetUp() override {
    engine.setService(&prefs.store);
    engine.setService(&input);
    engine.addModule(&input);
    sk::installAssetFiles(engine);
    ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
    menu = engine.scene().findObjectOfType<awakeManager>(true);
    ASSERT_NE(menu, nullptr);
    frames(2);
  }
  void TearDown() override { engine.removeModule(&input); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  // Press and release each get a frame of their own, so a second call counts as a new press and
  // not as a key still held.
  void escape() {
    input.keyEvent(sk::Key::Escape, true);
    frames(1);
    input.keyEvent(sk::Key::Escape, false);
    frames(1);
  }
  // Joins the names of all active canvases without a separator: two at once would give
  // "defaultbrowse" and none gives "", so comparing with a single name also proves that the others
  // are off.
  std::string screen() {
    std::string on;
    const std::pair<const char*, sk::GameObject*> screens[] = {
        {"default", menu->DeafaultCanvas.get()},
        {"browse", menu->vehicleSelectCanvas.get()},
        {"maps", menu->mapSelectorCanvas.get()},
        {"shop", menu->upgradesCanvas.get()}};
    for (auto [name, obj] : screens)
      if (obj && obj->activeInHierarchy()) on += name;
    return on;
  }
};

TEST_F(GarageBack, EachScreenGoesBackOneScreen) {
  // Own the shown car, so that Race opens the track choice.
  sk::GameObject& first = *engine.scene().findObjectOfType<vehicleList>(true)->vehicles.at(0);
  profile::markOwned(prefs.store, first.getComponent<controller>()->carName);

  menu->DeafaultCanvasStartButton();
  ASSERT_EQ(screen(), "browse");
  escape();
  EXPECT_EQ(screen(), "default");

  menu->raceButton();
  ASSERT_EQ(screen(), "maps");
  escape();
  EXPECT_EQ(screen(), "default");

  menu->DeafaultCanvasStartButton();
  menu->upgradesCanvasButton();
  ASSERT_EQ(screen(), "shop");
  // A kind's levels, then back to the kinds, then out of the shop.
  CarUpgrades* shop = engine.scene().findObjectOfType<CarUpgrades>();
  ASSERT_NE(shop, nullptr);
  shop->engineUpgradeButton();
  frames(1);
  // screen() says "shop" for both the kinds and a kind's levels, so the exit button, hidden while
  // levels show, tells them apart.
  sk::GameObject* done = shop->exitPanelButton.get();
  ASSERT_FALSE(done->activeInHierarchy());
  escape();
  EXPECT_TRUE(done->activeInHierarchy());
  EXPECT_EQ(screen(), "shop");
  escape();
  EXPECT_EQ(screen(), "browse");
  escape();
  EXPECT_EQ(screen(), "default");
}

TEST_F(GarageBack, TheMainScreenAsksBeforeQuittingAndBackAgainStays) {
  auto* back = engine.scene().findObjectOfType<screenBack>();
  ASSERT_NE(back, nullptr);
  escape();
  EXPECT_TRUE(back->askingToQuit());
  EXPECT_FALSE(engine.quitRequested());
  escape();
  EXPECT_FALSE(back->askingToQuit());
  EXPECT_EQ(screen(), "default");
  EXPECT_FALSE(engine.quitRequested());

  escape();
  input.keyEvent(sk::Key::Return, true);
  frames(1);
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST(BuyHint, SaysHowMuchIsMissingOnlyWhenTheMoneyFallsShort) {
  EXPECT_EQ(buyHint::textFor(2500, 2200, false), "Not enough money: $300 more");
  EXPECT_EQ(buyHint::textFor(2500, 2500, false), "");
  EXPECT_EQ(buyHint::textFor(2500, 0, true), "");
  // 2147483647 - (-5) is 2147483652, which is past the range of a 32-bit int, so the difference
  // has to be taken in a wider type.
  EXPECT_EQ(buyHint::textFor(2147483647, -5, false), "Not enough money: $2147483652 more");
}

TEST_F(GarageBack, TheBrowseScreenShowsTheMissingMoneyForTheShownCar) {
  menu->DeafaultCanvasStartButton();
  menu->rightButton();  // the second car has a price; a new profile has no money
  frames(1);
  sk::Text* hint = engine.scene().findObjectOfType<buyHint>()->hint.get();
  ASSERT_NE(hint, nullptr);
  // rfind with position 0 matches only at the start, which leaves the amount open.
  EXPECT_EQ(hint->text.rfind("Not enough money: $", 0), 0u) << hint->text;
  sk::Button* buy = menu->buyButton->getComponent<sk::Button>();
  EXPECT_FALSE(buy->interactable);  // greyed while short
  prefs.store.setInt(profile::kCurrency, 1000000);
  frames(1);
  EXPECT_EQ(hint->text, "");
  EXPECT_TRUE(buy->interactable);
}

}  // namespace
}  // namespace game::test
