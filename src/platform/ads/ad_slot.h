// Platform-internal: the provider's record of one ad object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ads/ads.h"

namespace sk::ads {

struct AdSlot {
  enum class State { Empty, Loading, Loaded };
  Engine* engine = nullptr;
  std::string unit;
  AdFormat format = AdFormat::Interstitial;
  FullScreenAd* owner = nullptr;  // nullptr once the ad object is gone
  State state = State::Empty;
  double dueAt = 0;       // real seconds: when a pending load completes
  bool willFail = false;  // decided when the load was asked for (seeded)
  int creative = 0;       // the house ad it will show
};

}  // namespace sk::ads
