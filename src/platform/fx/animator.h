// Keyframed animation: named states, each playing a clip of curves on the local position,
// Euler angles or scale of the object or of a child by path. One layer; the normalized time of
// layer 0 counts cycles (1.0 = one cycle done) and keeps growing while a looping state repeats.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/registry.h"

namespace sk {

enum class AnimProperty {
  PositionX,
  PositionY,
  PositionZ,
  RotationX,
  RotationY,
  RotationZ,  // local Euler angles, degrees
  ScaleX,
  ScaleY,
  ScaleZ,
};
SK_ENUM_NAMES(AnimProperty, "position.x", "position.y", "position.z", "rotation.x", "rotation.y",
              "rotation.z", "scale.x", "scale.y", "scale.z")

struct AnimCurve {
  std::string path;  // child path from the animator's object; "" the object itself
  AnimProperty property = AnimProperty::PositionY;
  Curve curve;
  static void describe(RecordBuilder<AnimCurve>& b) {
    b.field("path", &AnimCurve::path)
        .field("property", &AnimCurve::property)
        .field("curve", &AnimCurve::curve);
  }
};

struct AnimState {
  std::string name;
  float length = 1;  // seconds of one cycle
  float speed = 1;
  bool loop = true;
  std::vector<AnimCurve> curves;
  static void describe(RecordBuilder<AnimState>& b) {
    b.field("name", &AnimState::name)
        .field("length", &AnimState::length)
        .field("speed", &AnimState::speed)
        .field("loop", &AnimState::loop)
        .field("curves", &AnimState::curves);
  }
};

class Animator : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";
  std::vector<AnimState> states;
  std::string defaultState;  // played when enabled; "" the first state
  float speed = 1;

  void onEnable() override;
  void onUpdate() override;

  // Starts the named state from its beginning; false (with a log line) if there is none.
  bool play(const std::string& state);
  const std::string& currentState() const;
  // Cycles of the current state of layer 0 done so far.
  float normalizedTime(int layer = 0) const;
  bool hasState(const std::string& name) const;
  // Poses the objects for the current time (onUpdate does this after advancing).
  void apply();
  static void describe(ComponentBuilder<Animator>& b);

 private:
  int current_ = -1;
  float time_ = 0;  // seconds into the current state
};

}  // namespace sk
