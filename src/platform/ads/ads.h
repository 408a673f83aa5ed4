// The advertising SDK as the game sees it, shaped like a mobile ad SDK: initialise it, create an
// interstitial or a rewarded ad for an ad unit, load it with a request, ask whether it is
// loaded, show it. Events arrive on the main thread during a frame: loaded, failed to load,
// opening, closed and, for a rewarded ad, the reward earned. The ads are served by the
// engine's AdProvider (local_provider.h); without one every load fails.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/listeners.h"

namespace sk {
class Engine;
}

namespace sk::ads {

struct InitializationStatus {
  bool ready = false;    // ads can be served
  std::string provider;  // who serves them
  std::string detail;    // why not, when not ready
};

// A request for an ad. The game asks for none of the options a network may take (keywords,
// targeting), so a request is always empty.
struct AdRequest {
  class Builder {
   public:
    AdRequest Build() const { return {}; }
  };
};

struct AdError {
  int code = 0;
  std::string message;
};
// The error codes of failed loads.
inline constexpr int kErrorNoFill = 3;       // nothing to show this time; try again later
inline constexpr int kErrorAdsOff = 8;       // ads are turned off for this run
inline constexpr int kErrorInvalidUnit = 1;  // the ad unit identifier is empty or unknown

struct Reward {
  std::string type;
  int amount = 0;
};

// Declared for completeness: the game shows no banners.
class BannerView;

// Starts the SDK; done runs once, in this call or a later frame, with the status.
void initialize(Engine& engine, std::function<void(const InitializationStatus&)> done);

enum class AdFormat { Interstitial, Rewarded };
struct AdSlot;  // the provider's side of one ad object

// The part both formats share.
class FullScreenAd {
 public:
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;
  virtual ~FullScreenAd();

  const std::string& adUnitId() const;
  // Loads (again) with the request; the events tell how it went. A load while one is pending
  // replaces it; a load of a loaded ad fetches a new one.
  void loadAd(const AdRequest& request);
  bool isLoaded() const;
  // Shows the loaded ad full screen; nothing when none is loaded. Showing uses the ad up.
  void show();

  Listeners<> onAdLoaded;
  Listeners<const AdError&> onAdFailedToLoad;
  Listeners<> onAdOpening;
  Listeners<> onAdClosed;

 protected:
  FullScreenAd(Engine& engine, std::string adUnitId, AdFormat format);
  std::shared_ptr<AdSlot> slot_;
};

class InterstitialAd : public FullScreenAd {
 public:
  InterstitialAd(Engine& engine, std::string adUnitId)
      : FullScreenAd(engine, std::move(adUnitId), AdFormat::Interstitial) {}
};

class RewardedAd : public FullScreenAd {
 public:
  RewardedAd(Engine& engine, std::string adUnitId);
  // Fired when the viewer has watched long enough to earn the reward.
  Listeners<const Reward&> onUserEarnedReward;
};

}  // namespace sk::ads
