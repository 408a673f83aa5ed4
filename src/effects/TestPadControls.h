// The test pad's two views: a chase camera behind the WheelDrive car, and a free-look camera
// (CameraControls for the mouse) that flies about the pad while the car waits with its brakes
// on. C, pad Y or the on-screen VIEW button switch. In the free view the driving axes move the
// camera, the pad's right stick and a one-finger drag turn it. While the game is paused the
// cursor is free and the view holds still; leaving the scene frees the cursor. The handbrake of
// the on-screen pedals and the pad (the "Jump" button, as in the races) holds X for WheelDrive.
#pragma once

#include "effects/WheelDrive.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace game {

class TestPadControls : public sk::Component {
 public:
  sk::Ref<WheelDrive> car;
  sk::Ref<sk::GameObject> chaseCamera;  // follows the car
  sk::Ref<sk::GameObject> freeCamera;   // carries a camera and CameraControls
  sk::Ref<sk::Button> viewButton;       // on-screen switch
  sk::Ref<sk::GameObject> freeHint;     // shown in the free view only
  float flySpeed = 12;                  // m/s of the free camera at full axis
  float padLookRate = 120;              // degrees per second at full stick
  float touchLookGain = 0.25f;          // degrees per pixel of finger movement
  float topStrip = 150;                 // px from the top kept for buttons (no look drags)
  float bottomStrip = 330;              // px from the bottom kept for the pedals

  void onStart() override;
  void onUpdate() override;
  void onDisable() override;

  bool freeView() const { return free_; }
  // Switches between the chase view and the free view (also the button's click).
  void SwitchView();

  static void describe(sk::ComponentBuilder<TestPadControls>& b) {
    b.field("car", &TestPadControls::car)
        .field("chaseCamera", &TestPadControls::chaseCamera)
        .field("freeCamera", &TestPadControls::freeCamera)
        .field("viewButton", &TestPadControls::viewButton)
        .field("freeHint", &TestPadControls::freeHint)
        .field("flySpeed", &TestPadControls::flySpeed)
        .field("padLookRate", &TestPadControls::padLookRate)
        .field("touchLookGain", &TestPadControls::touchLookGain)
        .field("topStrip", &TestPadControls::topStrip)
        .field("bottomStrip", &TestPadControls::bottomStrip)
        .op("SwitchView", &TestPadControls::SwitchView);
  }

 private:
  void holdCar(bool hold);
  void fly(float dt);
  sk::Vec2 lookInput(float dt);
  void followPause();
  void feedHandbrake(bool down);

  bool free_ = false;
  bool padYHeld_ = false;
  bool handbrakeFed_ = false;
  bool paused_ = false;
  bool lockedBeforePause_ = false;
  int lookFinger_ = -2;  // finger dragging the free view; -2: none
  sk::Vec2 fingerAt_{0, 0};
};

}  // namespace game
