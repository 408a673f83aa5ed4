// Connects the game to the advertising SDK: initialises it, keeps one interstitial and one
// rewarded ad loaded, and shows either on request, asking for the next one right after showing.
// It listens to none of the SDK's events and grants nothing; a load that fails leaves that kind
// of ad unavailable until the component is created again.
#pragma once

#include <memory>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class AdManager : public sk::Component {
 public:
  void onStart() override;

  void LlamarIntersticial();
  void LlamarIRewarded();

  static void describe(sk::ComponentBuilder<AdManager>& b) {
    b.op("LlamarIntersticial", &AdManager::LlamarIntersticial)
        .op("LlamarIRewarded", &AdManager::LlamarIRewarded);
  }

 private:
  void CargarIntersticial();
  void CargarRecompensado();
  void RecargarIntersticial();
  void RecargarRecompensado();

  std::unique_ptr<sk::ads::InterstitialAd> interstitial;
  std::unique_ptr<sk::ads::RewardedAd> rewarded;
  sk::ads::BannerView* bannerView = nullptr;
};

}  // namespace game
