// The game's own ad provider: serves house ads (tips and news of the game, from
// assets/ads/house_ads.json) full screen, drawn by the game over everything else. Loads take a
// simulated, seeded time and sometimes fail, so that the game's reload paths run for real. An
// interstitial can be closed after a short countdown; a rewarded ad runs a visible timer and
// reports the reward when it runs out (closing it earlier forfeits the reward). While an ad is
// up the game is in the background, as on a phone, where the ad is a screen of its own: the
// engine's application pause is on, and the game's keys and pointers go to the ad.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

namespace sk::ads {

struct ProviderConfig {
  bool enabled = true;      // false: initialisation reports not ready, every load fails
  double minLatency = 0.3;  // real seconds a load takes, drawn evenly in between
  double maxLatency = 1.2;
  float failRate = 0.15f;  // share of loads that fail with no fill, 0..1
  uint64_t seed = 0xAD5EEDull;
  float closeAfter = 3;     // real seconds before an ad can be closed
  float rewardSeconds = 6;  // real seconds a rewarded ad runs before its reward
  Reward reward{"money", 250};
  std::string inventoryFile;  // the house ads; empty: assets/ads/house_ads.json
};

// One house ad.
struct Creative {
  std::string title, body;
  Color color{0.2f, 0.3f, 0.6f, 1};
  // The body in a touch player's or a pad player's words, where it names a control.
  std::string bodyTouch, bodyPad;
};

// The reward of one showing, as the provider reports it to whoever listens (its own event,
// apart from the ad object's callbacks).
struct RewardEvent {
  std::string adUnitId;
  uint64_t showId = 0;  // one per showing: a reward is earned at most once per show
  Reward reward;
};

class AdProvider : public EngineModule {
 public:
  // Adds itself to the engine as a module and as the service the ad objects use.
  AdProvider(Engine& engine, ProviderConfig config = {});
  ~AdProvider() override;
  AdProvider(const AdProvider&) = delete;
  AdProvider& operator=(const AdProvider&) = delete;

  static AdProvider* of(const Engine& e) { return e.service<AdProvider>(); }
  const ProviderConfig& config() const { return config_; }
  const std::vector<Creative>& inventory() const { return inventory_; }

  // What is on screen.
  bool showing() const { return current_ != nullptr; }
  AdFormat showingFormat() const;
  uint64_t showId() const;  // of the ad on screen, else of the last one
  double shownFor() const;  // real seconds
  bool closable() const;
  bool rewardEarned() const;
  // Where the close button is on the screen (while it can be pressed), for autoplay and tests.
  bool closeRect(Vec2& min, Vec2& max) const;
  // Whether a loaded ad waits for this unit; whether a load for it is under way.
  bool hasLoaded(const std::string& adUnitId) const;
  bool isLoading(const std::string& adUnitId) const;

  Listeners<const RewardEvent&> onReward;
  Listeners<AdFormat, uint64_t> onShown;
  Listeners<AdFormat, uint64_t> onClosed;

  struct Stats {
    int loadsRequested = 0, loadsServed = 0, loadsFailed = 0, shows = 0;
  };
  const Stats& stats() const { return stats_; }

  // The ad objects' side.
  void requestLoad(const std::shared_ptr<AdSlot>& slot);
  void show(const std::shared_ptr<AdSlot>& slot);
  void forget(AdSlot& slot);
  // Initialisation: ready when enabled.
  InitializationStatus status() const;

  // EngineModule: loads that are due complete here; keys go to the ad on screen.
  void beginFrame(Engine& e) override;
  void shutdown(Engine& e) override;

 private:
  static constexpr float kSoundVolume = 0.6f;  // the ad's chimes, over the held game
  void playSound(const char* clip);
  struct Showing;
  void close();
  void drawAd();
  void loadInventory();

  Engine& engine_;
  ProviderConfig config_;
  Random random_;
  std::vector<Creative> inventory_;
  std::vector<std::shared_ptr<AdSlot>> slots_;  // of the live ad objects
  std::unique_ptr<Showing> current_;
  uint64_t lastShowId_ = 0;
  int nextCreative_ = 0;
  bool padHeld_ = false;
  Stats stats_;
};

}  // namespace sk::ads
