// Platform-internal: how a button answers a press. It squeezes while held and springs back
// after the click, also for a key's or a pad's press, which holds for no frame at all.
#pragma once

#include <map>

namespace sk {

class GameObject;

class PressFeedback {
 public:
  static constexpr float kSqueeze = 0.93f;     // the size of a held button
  static constexpr float kSpringBack = 0.18f;  // seconds from a click back to full size

  void clicked(const GameObject* obj, float now);
  // 1 at rest, less while held or just after a click.
  float scaleOf(const GameObject* obj, bool held, float now) const;
  void reset() { clicks_.clear(); }

 private:
  // Only compared, never followed: an object may be gone by the time its entry is dropped.
  std::map<const GameObject*, float> clicks_;
};

}  // namespace sk
