/*
 * Keeps a list of ad slots and carries each from a load request to a closed showing. A request
 * draws its delay, outcome and creative at once; the frame hook later completes it and tells the
 * owner. Showing a loaded slot makes it the single current showing, which pauses the application
 * and draws itself through the interface overlay. The same frame hook then grants the reward and
 * reads the closing keys, while the overlay handles the close button. Both ways of closing end in
 * one function that undoes the overlay and the pause before any listener hears of it.
 */
#include "platform/ads/local_provider.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/ads/ad_slot.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/ui/device_hint.h"
#include "platform/ui/gui.h"
#include "platform/ui/gui_device.h"
#include "platform/ui/immediate_frame.h"

namespace sk::ads {

// The state of the one ad on screen; current_ is null when there is none. It shares ownership of
// the slot, so the slot outlives a forget() during the showing, and it copies the creative.
struct AdProvider::Showing {
  std::shared_ptr<AdSlot> slot;
  AdFormat format = AdFormat::Interstitial;
  Creative creative;
  double startedAt = 0;
  uint64_t id = 0;
  bool rewarded = false;
  Vec2 closeMin{0, 0}, closeMax{0, 0};  // as last drawn
  bool closeDrawn = false;
};

namespace {

// Takes '#' and six hex digits, with a to f in lower case only, and leaves out untouched on
// failure. "#334d99" gives 51, 77 and 153, which become 0.2, about 0.3 and 0.6.
bool parseColor(const std::string& s, Color& out) {
  if (s.size() != 7 || s[0] != '#') return false;
  unsigned v = 0;
  for (size_t i = 1; i < 7; ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  out = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
  return true;
}

// Alpha is kept and nothing is clamped, so a factor above 1 can push a channel past 1.
Color scaled(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// 250 of type "money" reads "$250"; another type follows its amount, as in "3 keys".
std::string rewardText(const Reward& r) {
  return r.type == "money" ? "$" + std::to_string(r.amount)
                           : std::to_string(r.amount) + " " + r.type;
}

}  // namespace

AdProvider::AdProvider(Engine& engine, ProviderConfig config)
    : engine_(engine), config_(std::move(config)), random_(config_.seed) {
  config_.failRate = std::clamp(config_.failRate, 0.0f, 1.0f);
  config_.minLatency = std::max(0.0, config_.minLatency);
  // Must come after the lower bound is fixed: -2 and -1 become 0 and 0. This keeps the range
  // requestLoad() draws from from being negative.
  config_.maxLatency = std::max(config_.minLatency, config_.maxLatency);
  loadInventory();
  engine_.addModule(this);
  engine_.setService<AdProvider>(this);
}

AdProvider::~AdProvider() {
  if (current_) {
    // The overlay callback captures this, so it has to go before the provider does.
    if (GuiDevice* gui = GuiDevice::of(engine_)) gui->clearOverlay();
    current_.reset();
  }
  engine_.removeModule(this);
  // Clears the service only if it is still this provider, so that one registered later stays in
  // place.
  if (engine_.service<AdProvider>() == this) engine_.setService<AdProvider>(nullptr);
}

// All or nothing: an unreadable file, a missing title or body, or a bad colour throws, and the
// entries read so far are dropped for the built-in ad. The list therefore never ends up empty,
// which the modulo in requestLoad() and show() depends on.
void AdProvider::loadInventory() {
  std::string file = config_.inventoryFile.empty() ? assetsFolder() + "/ads/house_ads.json"
                                                   : config_.inventoryFile;
  std::ifstream in(file);
  try {
    if (!in) throw std::runtime_error("cannot be read");
    nlohmann::json doc = nlohmann::json::parse(in);
    for (auto& ad : doc.at("ads")) {
      Creative c;
      c.title = ad.at("title").get<std::string>();
      c.body = ad.at("body").get<std::string>();
      c.bodyTouch = ad.value("bodyTouch", c.body);
      c.bodyPad = ad.value("bodyPad", c.body);
      if (!parseColor(ad.value("color", std::string("#334d99")), c.color))
        throw std::runtime_error("colour of '" + c.title + "' is not #rrggbb");
      inventory_.push_back(std::move(c));
    }
  } catch (const std::exception& e) {
    logWarning("ads: house ads in ", file, ": ", e.what(), "; showing the plain one");
    inventory_.clear();
  }
  if (inventory_.empty()) inventory_.push_back({"SKIDLINE", "Race. Win. Upgrade.", {}, {}, {}});
}

InitializationStatus AdProvider::status() const {
  InitializationStatus s;
  s.provider = "house ads";
  s.ready = config_.enabled;
  if (!s.ready) s.detail = "ads are off in this run";
  return s;
}

void AdProvider::requestLoad(const std::shared_ptr<AdSlot>& slot) {
  ++stats_.loadsRequested;
  slot->state = AdSlot::State::Loading;
  // Drawn at the request, so that a run's loads come out the same whatever the frame times.
  slot->dueAt = engine_.time().unscaledTime + config_.minLatency +
                (config_.maxLatency - config_.minLatency) * random_.value();
  // This is the second draw of each request. Adding, dropping or reordering draws changes the
  // outcome of every later load under the same seed.
  slot->willFail = random_.value() < config_.failRate;
  // Creatives go round in turn, 0, 1, 2, 0 with three of them, and a load that will fail uses up
  // its turn too.
  slot->creative = nextCreative_++ % static_cast<int>(inventory_.size());
  // A repeated request reuses the entry and overwrites its due time and outcome, so a slot is
  // listed once and completes once.
  if (std::find(slots_.begin(), slots_.end(), slot) == slots_.end()) slots_.push_back(slot);
}

void AdProvider::forget(AdSlot& slot) {
  std::erase_if(slots_, [&](const auto& s) { return s.get() == &slot; });
}

bool AdProvider::hasLoaded(const std::string& adUnitId) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const auto& s) {
    return s->unit == adUnitId && s->state == AdSlot::State::Loaded;
  });
}

bool AdProvider::isLoading(const std::string& adUnitId) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const auto& s) {
    return s->unit == adUnitId && s->state == AdSlot::State::Loading;
  });
}

// Does nothing while another ad is up or when the slot is not loaded. The slot is emptied first,
// so each showing needs a load of its own.
void AdProvider::show(const std::shared_ptr<AdSlot>& slot) {
  if (current_ || slot->state != AdSlot::State::Loaded) return;
  slot->state = AdSlot::State::Empty;
  current_ = std::make_unique<Showing>();
  current_->slot = slot;
  current_->format = slot->format;
  current_->creative = inventory_[static_cast<size_t>(slot->creative) % inventory_.size()];
  current_->startedAt = engine_.time().unscaledTime;
  current_->id = ++lastShowId_;
  ++stats_.shows;
  if (GuiDevice* gui = GuiDevice::of(engine_)) gui->setOverlay([this] { drawAd(); });
  logInfo("ads: showing ", slot->format == AdFormat::Rewarded ? "a rewarded" : "an interstitial",
          " ad (", slot->unit, ")");
  // Copied before the owner's handlers run, so that onShown does not have to read current_ after
  // them.
  const uint64_t id = current_->id;
  const AdFormat format = current_->format;
  if (FullScreenAd* owner = slot->owner) owner->onAdOpening.notify();
  onShown.notify(format, id);
  engine_.setApplicationPaused(true);
  playSound("ad_open");
}

// The house ad's own sounds play on the interface voice: the game's sounds hold under the ad.
void AdProvider::playSound(const char* clip) {
  AudioEngine* audio = engine_.service<AudioEngine>();
  if (!audio) return;
  if (std::shared_ptr<AudioClip> c = loadClip(clip)) audio->playInterfaceSound(*c, kSoundVolume);
}

// The order matters. current_ is emptied, the overlay cleared and the pause lifted before the
// listeners run, so a handler may show another ad at once; doing any of it later would undo the
// new showing. The local was keeps the old format and id for onClosed.
void AdProvider::close() {
  if (!current_) return;
  std::unique_ptr<Showing> was = std::move(current_);
  if (GuiDevice* gui = GuiDevice::of(engine_)) gui->clearOverlay();
  engine_.setApplicationPaused(false);
  if (FullScreenAd* owner = was->slot->owner) owner->onAdClosed.notify();
  onClosed.notify(was->format, was->id);
}

AdFormat AdProvider::showingFormat() const {
  return current_ ? current_->format : AdFormat::Interstitial;
}
uint64_t AdProvider::showId() const {
  return current_ ? current_->id : lastShowId_;
}
double AdProvider::shownFor() const {
  return current_ ? engine_.time().unscaledTime - current_->startedAt : 0;
}
bool AdProvider::closable() const {
  return current_ && shownFor() >= config_.closeAfter;
}
bool AdProvider::rewardEarned() const {
  return current_ && current_->rewarded;
}
// Needs the button to have been drawn as well as the countdown to be over, since the corners are
// known only from drawAd().
bool AdProvider::closeRect(Vec2& min, Vec2& max) const {
  if (!closable() || !current_->closeDrawn) return false;
  min = current_->closeMin;
  max = current_->closeMax;
  return true;
}

// Works in a fixed order: finish due loads, grant the reward, then read the closing keys. On a
// frame where both happen, the reward is therefore given before the ad closes.
void AdProvider::beginFrame(Engine& e) {
  const double now = e.time().unscaledTime;
  // Collected into a separate list because a handler may request a load or drop a slot, which
  // would change slots_ in mid-loop. The shared pointers also keep each slot alive until its turn
  // is over.
  std::vector<std::shared_ptr<AdSlot>> due;
  for (auto& s : slots_)
    if (s->state == AdSlot::State::Loading && s->dueAt <= now) due.push_back(s);
  for (auto& s : due) {
    AdError error;
    // The first matching reason is reported: ads being off hides a missing unit, and a missing
    // unit hides a drawn failure.
    if (!config_.enabled)
      error = {kErrorAdsOff, "ads are off in this run"};
    else if (s->unit.empty())
      error = {kErrorInvalidUnit, "no ad unit identifier"};
    else if (s->willFail)
      error = {kErrorNoFill, "no fill"};
    // Set before the notification, so a handler already sees the result and its own new request is
    // not overwritten.
    s->state = error.code ? AdSlot::State::Empty : AdSlot::State::Loaded;
    error.code ? ++stats_.loadsFailed : ++stats_.loadsServed;
    if (FullScreenAd* owner = s->owner) {
      if (error.code)
        owner->onAdFailedToLoad.notify(error);
      else
        owner->onAdLoaded.notify();
    }
  }
  if (!current_) return;

  if (current_->format == AdFormat::Rewarded && !current_->rewarded &&
      shownFor() >= config_.rewardSeconds) {
    // Marked before anyone is told, which limits the reward to one per showing.
    current_->rewarded = true;
    RewardEvent ev{current_->slot->unit, current_->id, config_.reward};
    // The cast relies on a slot of the Rewarded format being owned by a RewardedAd.
    if (auto* owner = static_cast<RewardedAd*>(current_->slot->owner))
      owner->onUserEarnedReward.notify(config_.reward);
    onReward.notify(ev);
    playSound("ad_reward");
  }
  // The keys are the ad's while it is up: back, Return or pad A close it once it may be.
  if (Input* in = e.service<Input>()) {
    bool pad = false;
    for (int p = 0; p < Input::kMaxPads; ++p) pad |= in->gamepadButton(p, GamepadButton::South);
    const bool closeKey =
        in->getKeyDown(Key::Escape) || in->getKeyDown(Key::Return) || (pad && !padHeld_);
    // Remembers the button so that only a fresh press counts: one held since the ad opened does
    // not close it when the countdown ends. The keys are read before clearFrame() and the close
    // comes after it.
    padHeld_ = pad;
    in->clearFrame();
    if (closeKey && closable()) close();
  }
}

// Drops the showing and the slots without telling any listener; the closed events come from
// close() alone.
void AdProvider::shutdown(Engine&) {
  current_.reset();
  slots_.clear();
}

// Runs as the overlay callback and paints back to front, so later panels cover earlier ones. Large
// areas are fractions of the screen, while details go through k.px().
void AdProvider::drawAd() {
  ImmediateFrame* f = currentImmediateFrame();
  if (!f || !current_) return;
  const DrawKit& k = f->kit;
  const float w = k.screen.x, h = k.screen.y;
  const Creative& c = current_->creative;
  const Color white{1, 1, 1, 1};
  k.panel({0, 0}, {w, h}, scaled(c.color, 0.35f), 0, false);
  k.panel({0, h * 0.55f}, {w, h}, scaled(c.color, 0.6f), 0, false);
  k.panel({k.px(30), k.px(30)}, {k.px(120), k.px(80)}, {1, 0.8f, 0.1f, 1}, k.px(10), false);
  k.text({k.px(30), k.px(30)}, {k.px(120), k.px(80)}, "AD", k.px(30), {0.1f, 0.1f, 0.1f, 1},
         TextAnchor::MiddleCenter, FontStyle::Bold, false, false);
  k.text({w * 0.08f, h * 0.12f}, {w * 0.92f, h * 0.28f}, c.title, k.px(88), white,
         TextAnchor::MiddleCenter, FontStyle::Bold, true, false);
  const std::string_view body = DeviceWords{c.bodyTouch, c.body, c.bodyPad}.pick(handOf(engine_));
  k.text({w * 0.15f, h * 0.29f}, {w * 0.85f, h * 0.45f}, body, k.px(40), {0.9f, 0.92f, 0.95f, 1},
         TextAnchor::UpperCenter, FontStyle::Normal, true, true);

  // A car in the ad's colour on the road band.
  const float cx = w * 0.5f, base = h * 0.68f;
  k.panel({cx - k.px(170), base - k.px(95)}, {cx + k.px(130), base + k.px(5)},
          scaled(c.color, 1.25f), k.px(40), true);
  k.panel({cx - k.px(300), base - k.px(20)}, {cx + k.px(300), base + k.px(90)}, c.color, k.px(36),
          true);
  k.panel({cx - k.px(140), base - k.px(80)}, {cx + k.px(100), base - k.px(20)},
          {0.6f, 0.75f, 0.9f, 1}, k.px(18), false);
  for (float side : {-1.0f, 1.0f}) {
    k.circle({cx + side * k.px(180), base + k.px(95)}, k.px(58), {0.06f, 0.06f, 0.07f, 1});
    k.circle({cx + side * k.px(180), base + k.px(95)}, k.px(24), {0.7f, 0.72f, 0.75f, 1});
  }

  const double t = shownFor();
  if (current_->format == AdFormat::Rewarded) {
    // The floor of 0.01 avoids dividing by zero when the reward time is 0. At 1.5 s of 6 the bar
    // is a quarter full, and the line below rounds the remaining 4.5 up to "5 s".
    const float share =
        static_cast<float>(std::min(1.0, t / std::max(0.01f, config_.rewardSeconds)));
    Vec2 lo{w * 0.25f, h * 0.86f}, hi{w * 0.75f, h * 0.86f + k.px(34)};
    k.panel(lo, hi, {0, 0, 0, 0.5f}, k.px(17), false);
    k.panel(lo, {lo.x + (hi.x - lo.x) * share, hi.y}, {1, 0.8f, 0.1f, 1}, k.px(17), false);
    std::string line =
        current_->rewarded
            ? "REWARD EARNED: +" + rewardText(config_.reward)
            : "Watch to earn " + rewardText(config_.reward) + " in " +
                  std::to_string(static_cast<int>(std::ceil(config_.rewardSeconds - t))) + " s";
    k.text({lo.x, hi.y + k.px(8)}, {hi.x, hi.y + k.px(60)}, line, k.px(34), white,
           TextAnchor::MiddleCenter, FontStyle::Bold, true, false);
  }

  // The close button, top right, once the countdown has run.
  Vec2 bmin{w - k.px(250), k.px(30)}, bmax{w - k.px(30), k.px(120)};
  if (!closable()) {
    int left = static_cast<int>(std::ceil(config_.closeAfter - t));
    k.circle({bmax.x - k.px(45), (bmin.y + bmax.y) / 2}, k.px(40), {0, 0, 0, 0.55f});
    k.text({bmax.x - k.px(90), bmin.y}, bmax, std::to_string(std::max(left, 1)), k.px(40), white,
           TextAnchor::MiddleCenter, FontStyle::Bold, false, false);
    // Makes closeRect() refuse until the button itself is drawn.
    current_->closeDrawn = false;
    return;
  }
  // With the default times a rewarded ad offers SKIP from 3 s, which gives up the reward, and
  // CLOSE X once it is earned at 6 s.
  const bool skip = current_->format == AdFormat::Rewarded && !current_->rewarded;
  // Stored before the button is handled, because a press calls close(), which empties current_.
  current_->closeMin = bmin;
  current_->closeMax = bmax;
  current_->closeDrawn = true;
  if (gui::button({bmin.x, bmin.y, bmax.x - bmin.x, bmax.y - bmin.y}, skip ? "SKIP" : "CLOSE X"))
    close();
}

}  // namespace sk::ads
