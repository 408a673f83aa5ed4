/*
 * Plays one state at a time by writing curve values into local transforms. onEnable() or play()
 * picks the state, onUpdate() advances its time and apply() samples the curves. The states list is
 * public and may shrink, so current_ is checked against its size before use.
 */
#include "platform/fx/animator.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace sk {

void Animator::onEnable() {
  // A state that is already chosen carries on from its time when the component is enabled again.
  if (current_ >= 0 || states.empty()) return;
  // An unknown default name logs a warning and falls back to the first state.
  if (!defaultState.empty() && play(defaultState)) return;
  current_ = 0;
  time_ = 0;
}

void Animator::onUpdate() {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  // Both speeds multiply. The time is not wrapped here, because normalizedTime() counts whole
  // cycles from it.
  time_ += time().frameDeltaTime * speed * states[current_].speed;
  apply();
}

bool Animator::hasState(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return true;
  return false;
}

bool Animator::play(const std::string& state) {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) {
      current_ = static_cast<int>(i);
      time_ = 0;
      return true;
    }
  logWarning("animator on '", gameObject().name, "': no state '", state, "'");
  return false;
}

const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[current_].name : none;
}

float Animator::normalizedTime(int layer) const {
  if (layer != 0 || current_ < 0 || current_ >= static_cast<int>(states.size())) return 0;
  float len = states[current_].length;
  return len > 0 ? time_ / len : 0;
}

void Animator::apply() {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  const AnimState& s = states[current_];
  float t = time_;
  // At 5 s in a state of length 2, a loop samples 1 s and a single run holds the end at 2 s.
  if (s.length > 0) t = s.loop ? std::fmod(time_, s.length) : std::min(time_, s.length);
  for (const AnimCurve& c : s.curves) {
    Transform* tr = c.path.empty() ? &transform() : transform().find(c.path);
    // A path without a matching child skips just that curve.
    if (!tr) continue;
    float v = c.curve.evaluate(t);
    // Relies on AnimProperty's order in threes: RotationY is 4, so 4 % 3 = 1 is y and 4 / 3 = 1 is
    // rotation.
    int axis = static_cast<int>(c.property) % 3;
    switch (static_cast<int>(c.property) / 3) {
      case 0: {
        Vec3 p = tr->localPosition();
        p[axis] = v;
        tr->setLocalPosition(p);
        break;
      }
      case 1: {
        // Euler angles read back wrapped: keep the other two from the stored rotation.
        Vec3 e = tr->localEulerAngles();
        e[axis] = v;
        tr->setLocalEulerAngles(e);
        break;
      }
      default: {
        Vec3 sc = tr->localScale();
        sc[axis] = v;
        tr->setLocalScale(sc);
        break;
      }
    }
  }
}

void Animator::describe(ComponentBuilder<Animator>& b) {
  b.field("states", &Animator::states)
      .field("defaultState", &Animator::defaultState)
      .field("speed", &Animator::speed);
}

SK_REGISTER_COMPONENT(Animator)

}  // namespace sk
