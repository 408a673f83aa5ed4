/*
 * Pays money for a watched ad and keeps the ad button's state current. Starting subscribes to the
 * provider's reward events, credit() turns an accepted event into stored money and fresh label
 * texts, and destruction unsubscribes. The button is judged again on each update, so it follows
 * the provider without any event.
 */
#include "garage/adReward.h"

#include "ad_units.h"
#include "garage/profile.h"
#include "platform/ads/local_provider.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace game {

void adReward::onStart() {
  sk::ads::AdProvider* ads = sk::ads::AdProvider::of(engine());
  if (!ads) return;
  sk::Ref<adReward> self(this);
  // The id is kept for onDestroy; without a provider it stays 0 and nothing is removed there.
  listener_ = ads->onReward.add([self](const sk::ads::RewardEvent& e) {
    if (adReward* r = self.get()) r->credit(e);
  });
}

void adReward::onDestroy() {
  if (sk::ads::AdProvider* ads = sk::ads::AdProvider::of(engine()); ads && listener_)
    ads->onReward.remove(listener_);
}

void adReward::onUpdate() {
  sk::ads::AdProvider* ads = sk::ads::AdProvider::of(engine());
  if (sk::Button* b = button.get())
    b->interactable = ads && !ads->showing() && ads->hasLoaded(adUnits::kRewarded);
}

void adReward::credit(const sk::ads::RewardEvent& e) {
  if (e.adUnitId != adUnits::kRewarded || e.showId == lastCredited_) return;
  // Both ends are accepted, and a refused amount leaves the showing unmarked.
  if (e.reward.amount <= 0 || e.reward.amount > 100000) {
    sk::logWarning("ad reward of ", e.reward.amount, " ignored: outside 1..100000");
    return;
  }
  // From here a second event for the same showing stops at the first check.
  lastCredited_ = e.showId;
  sk::PreferencesStore& store = profile::store(engine());
  const int money = profile::addMoney(store.getInt(profile::kCurrency), e.reward.amount);
  store.setInt(profile::kCurrency, money);
  store.flush();  // money earned is kept even if the game dies right after
  for (auto& label : moneyLabels)
    if (sk::Text* t = label.get()) t->setText(profile::moneyText(money));
  sk::logInfo("ad reward: +", e.reward.amount, ", money ", money);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::adReward)
