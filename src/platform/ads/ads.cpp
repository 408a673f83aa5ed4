/*
 * Forwards the game's ad calls to the engine's AdProvider, looked up anew on each call. Each ad
 * object shares its AdSlot with the provider, which changes the slot's state and reports back
 * through owner. With no provider, loads fail and show does nothing.
 */
#include "platform/ads/ads.h"

#include "platform/ads/ad_slot.h"
#include "platform/ads/local_provider.h"

namespace sk::ads {

void initialize(Engine& engine, std::function<void(const InitializationStatus&)> done) {
  InitializationStatus s;
  if (AdProvider* p = AdProvider::of(engine))
    s = p->status();
  else
    s.detail = "no ad provider in this run";
  if (done) done(s);
}

FullScreenAd::FullScreenAd(Engine& engine, std::string adUnitId, AdFormat format)
    : slot_(std::make_shared<AdSlot>()) {
  slot_->engine = &engine;
  slot_->unit = std::move(adUnitId);
  slot_->format = format;
  slot_->owner = this;
}

FullScreenAd::~FullScreenAd() {
  // Cleared before forget, because a showing ad may still hold the slot and would notify a dead
  // object.
  slot_->owner = nullptr;
  if (AdProvider* p = AdProvider::of(*slot_->engine)) p->forget(*slot_);
}

const std::string& FullScreenAd::adUnitId() const {
  return slot_->unit;
}

void FullScreenAd::loadAd(const AdRequest&) {
  if (AdProvider* p = AdProvider::of(*slot_->engine)) return p->requestLoad(slot_);
  slot_->state = AdSlot::State::Empty;
  // Fires inside this call; with a provider the result comes later, from beginFrame.
  onAdFailedToLoad.notify(AdError{kErrorAdsOff, "no ad provider in this run"});
}

bool FullScreenAd::isLoaded() const {
  return slot_->state == AdSlot::State::Loaded;
}

void FullScreenAd::show() {
  if (!isLoaded()) return;
  if (AdProvider* p = AdProvider::of(*slot_->engine)) p->show(slot_);
}

RewardedAd::RewardedAd(Engine& engine, std::string adUnitId)
    : FullScreenAd(engine, std::move(adUnitId), AdFormat::Rewarded) {}

}  // namespace sk::ads
