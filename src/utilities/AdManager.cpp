/*
 * Creates one object per kind of ad at start and keeps it for later shows. A request to show does
 * nothing until that kind reports itself loaded; after a show the same object is asked to load
 * again.
 */
#include "utilities/AdManager.h"

#include "ad_units.h"
#include "platform/core/engine.h"

namespace game {

void AdManager::onStart() {
  (void)bannerView;
  // The status is not waited for: the loads are asked for at once.
  sk::ads::initialize(engine(), [](const sk::ads::InitializationStatus&) {});
  CargarIntersticial();
  CargarRecompensado();
}

void AdManager::CargarIntersticial() {
  interstitial = std::make_unique<sk::ads::InterstitialAd>(engine(), adUnits::kInterstitial);
  interstitial->loadAd(sk::ads::AdRequest::Builder().Build());
}

void AdManager::CargarRecompensado() {
  rewarded = std::make_unique<sk::ads::RewardedAd>(engine(), adUnits::kRewarded);
  rewarded->loadAd(sk::ads::AdRequest::Builder().Build());
}

void AdManager::LlamarIntersticial() {
  // The null test covers a call that comes before onStart has created the ad.
  if (!interstitial || !interstitial->isLoaded()) return;
  interstitial->show();
  RecargarIntersticial();
}

void AdManager::LlamarIRewarded() {
  if (!rewarded || !rewarded->isLoaded()) return;
  rewarded->show();
  RecargarRecompensado();
}

// Reuses the object, so CargarIntersticial must have run; LlamarIntersticial has checked that.
void AdManager::RecargarIntersticial() {
  interstitial->loadAd(sk::ads::AdRequest::Builder().Build());
}

void AdManager::RecargarRecompensado() {
  rewarded->loadAd(sk::ads::AdRequest::Builder().Build());
}

}  // namespace game

SK_REGISTER_COMPONENT(game::AdManager)
