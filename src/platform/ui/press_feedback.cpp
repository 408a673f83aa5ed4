/*
 * Keeps the time of each object's latest click and turns its age into a scale that eases back to
 * full size.
 */
#include "platform/ui/press_feedback.h"

#include <algorithm>

namespace sk {

void PressFeedback::clicked(const GameObject* obj, float now) {
  std::erase_if(clicks_, [now](const auto& c) { return now - c.second > kSpringBack; });
  clicks_[obj] = now;
}

float PressFeedback::scaleOf(const GameObject* obj, bool held, float now) const {
  if (held) return kSqueeze;
  auto it = clicks_.find(obj);
  if (it == clicks_.end()) return 1;
  float t = (now - it->second) / kSpringBack;
  if (t < 0 || t >= 1) return 1;
  // Halfway through, left is 0.25 and the scale 0.9825.
  float left = (1 - t) * (1 - t);  // eases out
  return 1 - (1 - kSqueeze) * left;
}

}  // namespace sk
