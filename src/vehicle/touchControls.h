// On-screen driving controls for a phone, laid out for two thumbs: steer left and right under
// the left thumb; brake, throttle, handbrake and nitrous under the right. They feed the same
// named axes and keys as the keyboard and the pad, so the cars never know where input came
// from. They show while the latest input came from the touch screen (or always, if the player
// chose so in the settings), and the device used last drives: a key or a pad press hides them.
// With tilt steering chosen, a phone's tilt steers and the pedals still brake and stop the car.
#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace game {

class touchControls : public sk::Component {
 public:
  // Preferences: "Touch Controls" 0 shows them for a touch screen, 1 always; "Steering" 0
  // buttons, 1 tilt (offered only with a motion sensor); "Tilt Sensitivity" 0.5..2.
  static constexpr const char* kShowKey = "Touch Controls";
  static constexpr const char* kSteeringKey = "Steering";
  static constexpr const char* kTiltKey = "Tilt Sensitivity";

  enum Control { SteerLeft, SteerRight, Brake, Throttle, Handbrake, Nitrous, kControls };

  float steerRate = 4;         // per second the steering buttons move the wheel, full lock = 1
  float fullTiltDegrees = 25;  // tilt that gives full lock at sensitivity 1
  // Room the scene's own buttons keep in the bottom right corner, in the HUD's canvas units
  // (1920x1080): the pedals stand left of it (the open map's stunt buttons).
  float rightInset = 0;
  // The speed panel goes to the top centre, this many canvas units below the top edge, even on
  // a wide screen (where the pedals take the bottom centre).
  bool dashOnTop = false;
  bool showNitrous = true;  // off for a car without nitrous
  float dashTopGap = 24;
  // The HUD's speed panel, moved between the thumbs (or to the top on a 4:3 screen) while the
  // controls take the corners.
  sk::Ref<sk::GameObject> dash;
  // A screen that takes the whole view when it shows (the results): the controls hide under it.
  sk::Ref<sk::GameObject> hideUnder;

  void onStart() override;
  void onUpdate() override;
  void onGui() override;
  void onDisable() override;

  bool visible() const { return visible_; }
  bool held(Control c) const { return held_[c]; }
  // Screen rectangle of a control for a screen of this size, in pixels (x, y, width, height).
  static sk::Vec4 layout(Control c, sk::Vec2 screen, float rightInset = 0);

  static void describe(sk::ComponentBuilder<touchControls>& b);

 private:
  bool wanted() const;
  void readPointers(sk::Vec2 screen);
  void feed(float dt);
  void letGo();
  void placeDash(bool aside);

  std::array<bool, kControls> held_{};
  bool visible_ = false, fed_ = false;
  int dashPlace_ = 0;  // 0 its own place, 1 bottom centre, 2 top centre
  bool handbrakeFed_ = false, nitrousFed_ = false;
  float steer_ = 0;
  sk::Vec2 dashAnchorMin_{1, 0}, dashAnchorMax_{1, 0}, dashPivot_{1, 0}, dashPos_{0, 0};
};

}  // namespace game
