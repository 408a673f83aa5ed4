// The ad manager and the garage's reward on the real ad provider, with its load latency and
// failures set per case, the GUI device's pointer on a headless screen and the real store in a
// temporary folder.
#include <gtest/gtest.h>

#include <limits>

#include "ad_units.h"
#include "garage/profile.h"
#include "platform/ads/local_provider.h"
#include "platform/io/asset_files.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/text.h"
#include "support/prefs_dir.h"
#include "utilities/AdManager.h"

namespace game::test {
namespace {

using sk::ads::AdFormat;
using sk::ads::AdProvider;

class AdsTest : public ::testing::Test {
 protected:
  sk::test::PrefsDir prefsDir;
  sk::Engine engine;
  sk::GuiDevice gui{engine, {.width = 1920, .height = 1080}};
  std::unique_ptr<AdProvider> ads;

  void start(sk::ads::ProviderConfig c) {
    engine.setService(&prefsDir.store);
    sk::installAssetFiles(engine);
    ads = std::make_unique<AdProvider>(engine, c);
    engine.registerScene("adScene",
                         [](sk::Scene& s) { s.createObject("ads").addComponent<AdManager>(); });
    ASSERT_TRUE(engine.loadSceneNow("adScene"));
    frames(1);
  }
  static sk::ads::ProviderConfig fixed(double latency, float failRate, float closeAfter = 1) {
    sk::ads::ProviderConfig c;
    c.minLatency = c.maxLatency = latency;
    c.failRate = failRate;
    c.closeAfter = closeAfter;
    c.rewardSeconds = 2;
    return c;
  }
  void TearDown() override { engine.shutdown(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  AdManager& manager() { return *engine.scene().findObjectOfType<AdManager>(); }
  // Waits for the close button and presses it.
  void closeAd() {
    sk::Vec2 lo, hi;
    for (int i = 0; i < 600 && !ads->closeRect(lo, hi); ++i) frames(1);
    ASSERT_TRUE(ads->closeRect(lo, hi));
    gui.pointerDown((lo + hi) * 0.5f);
    gui.pointerUp((lo + hi) * 0.5f);
    frames(1);
    ASSERT_FALSE(ads->showing());
  }
};

TEST_F(AdsTest, ShowsOnlyALoadedAdAndAsksForTheNextAtOnce) {
  start(fixed(0.5, 0, 0));
  EXPECT_EQ(ads->stats().loadsRequested, 2);
  for (auto call : {&AdManager::LlamarIntersticial, &AdManager::LlamarIRewarded}) {
    (manager().*call)();
  }
  frames(1);
  EXPECT_FALSE(ads->showing());  // nothing delivered yet
  EXPECT_EQ(ads->stats().shows, 0);
  seconds(0.6);

  const struct {
    const char* name;
    void (AdManager::*call)();
    AdFormat format;
  } kinds[] = {{"interstitial", &AdManager::LlamarIntersticial, AdFormat::Interstitial},
               {"rewarded", &AdManager::LlamarIRewarded, AdFormat::Rewarded}};
  for (auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const int shows = ads->stats().shows, loads = ads->stats().loadsRequested;
    (manager().*k.call)();
    ASSERT_TRUE(ads->showing());
    EXPECT_EQ(ads->showingFormat(), k.format);
    EXPECT_TRUE(engine.applicationPaused());            // the game is behind the ad
    EXPECT_EQ(ads->stats().loadsRequested, loads + 1);  // the reload, on the same object
    (manager().*k.call)();                              // a second request while it shows
    EXPECT_EQ(ads->stats().shows, shows + 1);
    closeAd();
    EXPECT_FALSE(engine.applicationPaused());
    (manager().*k.call)();  // the reload has not completed: nothing
    frames(1);
    EXPECT_FALSE(ads->showing());
    seconds(0.6);
    (manager().*k.call)();
    EXPECT_TRUE(ads->showing());
    EXPECT_EQ(ads->stats().shows, shows + 2);
    closeAd();
  }
}

TEST_F(AdsTest, AFailedLoadLeavesThatKindUnavailableUntilTheManagerIsMadeAgain) {
  start(fixed(0.3, 1));
  seconds(0.5);
  EXPECT_EQ(ads->stats().loadsFailed, 2);
  for (int i = 0; i < 5; ++i) {
    manager().LlamarIntersticial();
    manager().LlamarIRewarded();
    seconds(2);
  }
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(ads->stats().shows, 0);
  EXPECT_EQ(ads->stats().loadsRequested, 2);  // never retried
  ASSERT_TRUE(engine.loadSceneNow("adScene"));
  frames(1);
  EXPECT_EQ(ads->stats().loadsRequested, 4);
}

TEST_F(AdsTest, TheRewardedAdAloneLeavesTheMoneyAlone) {
  start(fixed(0.2, 0));
  prefsDir.store.setInt(profile::kCurrency, 40);
  seconds(0.3);
  int rewards = 0;
  ads->onReward.add([&](const sk::ads::RewardEvent&) { ++rewards; });
  manager().LlamarIRewarded();
  seconds(2.5);
  EXPECT_EQ(rewards, 1);
  closeAd();
  EXPECT_EQ(prefsDir.store.getInt(profile::kCurrency), 40);
}

TEST_F(AdsTest, TheSameSeedGivesTheSameLoads) {
  auto outcomes = [](uint64_t seed) {
    sk::Engine e;
    sk::ads::ProviderConfig c;
    c.seed = seed;
    c.failRate = 0.5f;
    AdProvider p(e, c);
    sk::ads::InterstitialAd ad(e, "unit");
    std::string got;
    ad.onAdLoaded.add([&] { got += 'L'; });
    ad.onAdFailedToLoad.add([&](const sk::ads::AdError& err) { got += std::to_string(err.code); });
    for (int i = 0; i < 16; ++i) {
      ad.loadAd({});
      for (int f = 0; f < 90; ++f) e.frame(1.0f / 60);
    }
    return got;
  };
  const std::string a = outcomes(7);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_EQ(a, outcomes(7));
  EXPECT_NE(a.find('L'), std::string::npos);
  EXPECT_NE(a.find('3'), std::string::npos);  // no fill, some of the time
  EXPECT_NE(a, outcomes(8));
}

// The garage's rewarded ad through its button, as a player would.
class GarageRewardTest : public AdsTest {
 protected:
  void startGarage(sk::ads::ProviderConfig c) {
    engine.setService(&prefsDir.store);
    sk::installAssetFiles(engine);
    ads = std::make_unique<AdProvider>(engine, c);
    ASSERT_TRUE(engine.loadSceneNow("awakeScene"));
    frames(2);
  }
  sk::Button& bonus() {
    return *engine.scene().find("menu/default/bonus")->getComponent<sk::Button>();
  }
  int money() { return prefsDir.store.getInt(profile::kCurrency); }
};

TEST_F(GarageRewardTest, WatchedToItsEndTheAdPaysOnceAndSkippedItPaysNothing) {
  startGarage(fixed(0.4, 0, 1));
  EXPECT_FALSE(bonus().interactable);  // no ad ready yet
  seconds(0.5);
  ASSERT_TRUE(bonus().interactable);
  ASSERT_TRUE(gui.tap(bonus().gameObject()));
  frames(2);
  ASSERT_TRUE(ads->showing());
  EXPECT_FALSE(bonus().interactable);
  seconds(1.2);  // closable now, but the reward is still to come: skip it
  closeAd();
  EXPECT_EQ(money(), 0);

  seconds(0.5);  // the reload
  ASSERT_TRUE(gui.tap(bonus().gameObject()));
  frames(2);
  ASSERT_TRUE(ads->showing());
  seconds(2.2);
  ASSERT_TRUE(ads->rewardEarned());
  EXPECT_EQ(money(), ads->config().reward.amount);
  EXPECT_FALSE(prefsDir.store.dirty());  // already in the file
  // The provider telling the same showing twice pays once.
  ads->onReward.notify({adUnits::kRewarded, ads->showId(), ads->config().reward});
  closeAd();
  EXPECT_EQ(money(), ads->config().reward.amount);
  const std::string shown =
      engine.scene().find("menu/default/money")->getComponent<sk::Text>()->text;
  EXPECT_EQ(shown, profile::moneyText(money()));
}

// Money near the int limit: the reward is held there, as a prize is, instead of wrapping.
TEST_F(GarageRewardTest, ARewardOnMoneyNearTheLimitStopsAtIt) {
  prefsDir.store.setInt(profile::kCurrency, std::numeric_limits<int32_t>::max() - 10);
  startGarage(fixed(0.1, 0, 1));
  ads->onReward.notify({adUnits::kRewarded, 1, ads->config().reward});
  EXPECT_EQ(money(), std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace game::test
