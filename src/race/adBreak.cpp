#include "race/adBreak.h"

#include <algorithm>

#include "garage/profile.h"
#include "platform/ads/local_provider.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "vehicle/controller.h"

namespace game {

void adBreak::onFixedUpdate() {
  if (done_) return;
  GameManager& m = *manager;
  controller* player = m.RR.get();
  if (!player || !player->hasFinished) return;
  done_ = true;
  sk::PreferencesStore& store = profile::store(engine());
  // A stored count out of range (a damaged file) starts again from none.
  int count = std::clamp(store.getInt(kCountKey), 0, std::max(everyRaces, 1)) + 1;
  if (count >= everyRaces) {
    ads->LlamarIntersticial();
    sk::ads::AdProvider* provider = sk::ads::AdProvider::of(engine());
    // No ad ready: the next finish tries again.
    if (provider && provider->showing()) count = 0;
  }
  store.setInt(kCountKey, count);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::adBreak)
